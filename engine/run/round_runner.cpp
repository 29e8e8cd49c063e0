#include "engine/run/round_runner.h"

#include "engine/programs/checker.h"
#include "engine/compare/difference_explainer.h"
#include "engine/programs/interactor.h"
#include "engine/programs/placeholders.h"
#include "engine/cases/kept_cases.h"
#include "engine/cases/round_input_capture.h"
#include "engine/platform/files.h"
#include "engine/platform/scratch_dir.h"
#include "engine/platform/stop_event.h"
#include "engine/report/report_lines.h"
#include "engine/cases/test_folder_source.h"
#include "engine/compare/token_compare.h"
#include "engine/programs/validator.h"

namespace tavro {

// The round's three files, held open by the tool from their making to the
// end of the round: everything the round reads of them goes through these.
struct TRoundRunner::TFiles {
    platform::TFileHandle input, stdOutput, output;
    TCheckerResult interactor;  // in interactive rounds
};

std::uint64_t RoundSeedOf(const TRunOptions& options, std::uint32_t round) {
    return options.expandPlaceholders ? RoundSeed(options.seed, round) : 0;
}

void TRoundRunner::RemoveAll() {
    dir_.Remove(kStdOutputName);
    dir_.Remove(kOutputName);
    dir_.Remove(kInputName);
}

std::string TRoundRunner::DiskFull() const {
    std::optional<std::uint64_t> free = dir_.FreeBytes();
    if (!free || *free >= kScratchFullBytes) return {};
    return "scratch disk full: " + std::to_string(*free) + " bytes free where " + dir_.Path() + " is";
}

bool TRoundRunner::Run(std::uint32_t round, const TRoundCommands& commands, std::uint32_t timeLimitMs,
                       bool ignoreSpace, const TLineCallback& line, const TLineCallback& warning,
                       TRoundResult& result) {
    result.round = round;
    result.generatorCommand = commands.generator;
    result.inputFile = commands.inputFile;
    line(kRuleLine);
    line(RoundNumberLine(round));
    line(kRuleLine);
    auto cannotRun = [&](std::string why) {
        result.verdict = TVerdict::CannotRun;
        result.cannotRun = std::move(why);
        RemoveAll();
        return false;
    };
    std::string recreated;
    std::string error = dir_.EnsureExists(recreated);
    if (!error.empty()) return cannotRun(error);
    if (!recreated.empty()) warning(recreated);

    TFiles files;
    struct TStep {
        TStageKind kind;
        const char* name;
        const std::string& command;
        std::uint32_t timeLimitMs;
        platform::TFileHandle& output;
        TStageOutcome& outcome;
    };
    const TStep steps[] = {
        {skGenerator, kInputName, commands.generator, options_.generatorTimeLimitMs, files.input, result.generator},
        {skStandard, kStdOutputName, commands.standard, options_.standardTimeLimitMs, files.stdOutput,
         result.standard},
        {skContestant, kOutputName, commands.contestant, timeLimitMs, files.output, result.contestant},
    };
    bool refused = false;
    for (const TStep& step : steps) {
        const bool replayed = step.kind == skGenerator && !commands.inputFile.empty() && !fixedInput_;
        platform::TOpenResult created = dir_.CreateFresh(step.name);
        if (!created.file.IsOpen()) {
            step.outcome.kind = soCannotRun;
            step.outcome.reason = "cannot create " + dir_.PathOf(step.name) + ": " + created.error;
        } else if (step.kind == skGenerator && fixedInput_) {
            step.output = std::move(created.file);
            step.outcome = WriteFixedInput(*fixedInput_, step.output);
        } else if (replayed) {
            step.output = std::move(created.file);
            step.outcome = ReadTestInput(commands.inputFile, step.output);
        } else if (step.kind == skContestant && !options_.interactor.empty()) {
            step.output = std::move(created.file);
            step.outcome = RunInteractive(commands, files, timeLimitMs);
        } else if (step.kind == skStandard && !options_.interactor.empty() && step.command.empty()) {
            // The interactor judges alone: there is no answer to make.
            line(NoStandardProgramLine());
            continue;
        } else {
            step.output = std::move(created.file);
            TStageLimits limits{step.timeLimitMs, options_.memoryLimitKb, options_.outputLimitBytes};
            limits.stackBytes = options_.stackBytes;
            if (step.kind == skContestant) limits.cpuTimeLimitMs = options_.cpuTimeLimitMs;
            step.outcome = RunStage(step.kind, step.command, step.kind == skGenerator ? nullptr : &files.input,
                                    step.output, limits, stop_);
        }
        if (step.outcome.kind == soStopped) {
            RemoveAll();
            return false;
        }
        if (step.outcome.kind != soCannotRun) {
            if (std::string full = DiskFull(); !full.empty()) {
                step.outcome.kind = soCannotRun;
                step.outcome.reason = full;
            }
        }
        line(replayed ? TestInputLine(commands.inputFile, step.outcome) : StageLine(step.kind, step.outcome));
        if (step.outcome.kind == soCannotRun) return cannotRun(step.outcome.reason);
        if (step.kind == skGenerator && step.outcome.kind == soFinished && !options_.validator.empty()) {
            if (!InputAccepted(files, line, result)) {
                if (!result.cannotRun.empty()) return cannotRun(result.cannotRun);
                if (result.verdict != TVerdict::InvalidInput && result.verdict != TVerdict::ValidatorFailed) {
                    RemoveAll();  // stopped while it ran
                    return false;
                }
                refused = true;
                break;
            }
        }
    }
    if (!refused) Judge(ignoreSpace, files, line, result);
    if (!result.cannotRun.empty()) return cannotRun(result.cannotRun);
    if (result.verdict == TVerdict::CheckerFailed && stop_.IsRaised()) {
        RemoveAll();
        return false;
    }
    if (result.Failed()) result.input = ReadInputPreview(files.input);
    if (WantsInput(options_, result, slowestSeenMicros_)) CaptureInput(files.input, result);
    if (!options_.keepDir.empty() && result.Failed()) Keep(files, line, result);
    RemoveAll();
    return true;
}

bool TRoundRunner::InputAccepted(TFiles& files, const TLineCallback& line, TRoundResult& result) {
    TValidation checked = ValidateInput(options_.validator, files.input, options_.validatorTimeLimitMs, stop_);
    switch (checked.validity) {
    case TValidity::Valid: return true;
    case TValidity::Stopped: return false;
    case TValidity::CannotRun: result.cannotRun = checked.failure; return false;
    case TValidity::Invalid: result.verdict = TVerdict::InvalidInput; break;
    case TValidity::Failed: result.verdict = TVerdict::ValidatorFailed; break;
    }
    result.validatorMessage = checked.firstLine;
    result.validatorFailure = checked.failure;
    for (const std::string& text : RefusedInputLines(result)) line(text);
    return false;
}

void TRoundRunner::Judge(bool ignoreSpace, TFiles& files, const TLineCallback& line, TRoundResult& result) {
    std::vector<std::string> explanation;
    if (!options_.interactor.empty()) {
        line(JudgeInteraction(files.interactor, result));
        if (options_.Explains() && !result.checkerMessage.empty())
            line("Interactor: " + result.checkerMessage + "\n");
        return;
    }
    if (!options_.checker.empty()) {
        // The checker reads the files by name: make sure the names still
        // stand for what the programs wrote to their standard output.
        for (auto [name, file] : {std::pair<const char*, platform::TFileHandle*>{kInputName, &files.input},
                                  {kOutputName, &files.output},
                                  {kStdOutputName, &files.stdOutput}}) {
            std::string error = dir_.RestoreName(name, *file);
            if (!error.empty()) {
                result.cannotRun = "cannot hand the checker its files: " + error;
                return;
            }
        }
        TCheckerResult checked =
            RunChecker(options_.checker,
                       {dir_.PathOf(kInputName), dir_.PathOf(kOutputName), dir_.PathOf(kStdOutputName)},
                       options_.checkerTimeLimitMs, stop_);
        if (checked.cannotRun) {
            result.cannotRun = "the checker: " + checked.failure;
            return;
        }
        if (checked.verdict == TCheckerVerdict::Stopped) {
            result.verdict = TVerdict::CheckerFailed;
            return;
        }
        result.verdict = checked.verdict == TCheckerVerdict::Accepted ? TVerdict::Same
                         : checked.verdict == TCheckerVerdict::Wrong  ? TVerdict::Different
                         : checked.verdict == TCheckerVerdict::Partial ? TVerdict::Partial
                                                                       : TVerdict::CheckerFailed;
        result.checkerFailure = checked.failure;
        result.checkerMessage = checked.firstStderrLine;
        result.checkerRejection = checked.rejection;
        result.checkerScore = checked.score;
        if (!checked.firstStderrLine.empty()) explanation.push_back("Checker: " + checked.firstStderrLine + "\n");
    } else if (options_.compareMode != TCompareMode::Bytes) {
        TTokenMode mode = options_.compareMode == TCompareMode::Float ? TTokenMode::Float : TTokenMode::Exact;
        TTokenVerdict tokens = CompareTokens(files.output, files.stdOutput, mode, options_.floatEps);
        result.verdict = tokens.same ? TVerdict::Same : TVerdict::Different;
        if (!tokens.same) explanation.push_back("First difference: " + tokens.firstDifference + ".\n");
    } else {
        bool same = CompareOutputs(ignoreSpace, files.output, files.stdOutput, options_.compareBufferSize);
        result.verdict = same ? TVerdict::Same : TVerdict::Different;
        if (!same && options_.Explains()) explanation = ExplainDifference(ignoreSpace, files.output, files.stdOutput);
    }
    result.same = result.verdict == TVerdict::Same;
    if (result.verdict == TVerdict::CheckerFailed)
        line("Compare result: Checker failed (" + result.checkerFailure + ").\n");
    else
        line(VerdictLine(result.same));
    // Where outputs differ says nothing when the contestant did not finish.
    if (options_.Explains() && !result.same && result.contestant.kind == soFinished)
        for (const std::string& text : explanation) line(text);
}

void TRoundRunner::Keep(TFiles& files, const TLineCallback& line, TRoundResult& result) {
    if (!kept_) return;
    std::vector<TKeptCases::TPart> parts = {{&files.input, ".in"}};
    // A refused input is all there is of its case: no solution ran on it.
    if (files.stdOutput.IsOpen()) parts.push_back({&files.stdOutput, ".ans"});
    // An interactive round's output file is the interactor's log of the interaction.
    if (files.output.IsOpen()) parts.push_back({&files.output, options_.interactor.empty() ? ".out" : ".log"});
    kept_->Keep(parts, line, result);
}

TStageOutcome TRoundRunner::RunInteractive(const TRoundCommands& commands, TFiles& files, std::uint32_t timeLimitMs) {
    // The interactor reads and writes the files by name: make sure the names
    // stand for the files the tool holds.
    std::vector<std::pair<const char*, platform::TFileHandle*>> named = {{kInputName, &files.input},
                                                                         {kOutputName, &files.output}};
    if (!commands.standard.empty()) named.push_back({kStdOutputName, &files.stdOutput});
    for (auto [name, file] : named) {
        std::string error = dir_.RestoreName(name, *file);
        if (!error.empty()) {
            TStageOutcome outcome;
            outcome.kind = soCannotRun;
            outcome.reason = "cannot hand the interactor its files: " + error;
            return outcome;
        }
    }
    TCheckerFiles names{dir_.PathOf(kInputName), dir_.PathOf(kOutputName),
                        commands.standard.empty() ? std::string() : dir_.PathOf(kStdOutputName)};
    TStageLimits limits{timeLimitMs, options_.memoryLimitKb, 0};
    limits.stackBytes = options_.stackBytes;
    limits.cpuTimeLimitMs = options_.cpuTimeLimitMs;
    TInteraction interaction =
        RunInteraction(commands.contestant, options_.interactor, names, limits, options_.checkerTimeLimitMs, stop_);
    files.interactor = std::move(interaction.interactor);
    return interaction.contestant;
}

}  // namespace tavro
