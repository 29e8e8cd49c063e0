/*
 * Runs one round. It creates three scratch files, then runs the generator (or writes a fixed
 * input), the standard program and the contestant (or a whole interaction), in that order. Each
 * stage after the generator reads the input through the handle the tool holds. The round is then
 * judged by the interactor, a checker, a token compare or a byte compare. Each stage reports a
 * line through the callback, and a stage that cannot run turns the round into a CannotRun verdict.
 * Before an outside program reads files by name, their names are restored. The scratch files are
 * removed on every return path.
 */
#include "engine/round_runner.h"

#include "engine/checker.h"
#include "engine/difference_explainer.h"
#include "engine/interactive_round.h"
#include "engine/round_input_capture.h"
#include "engine/platform/files.h"
#include "engine/platform/scratch_dir.h"
#include "engine/platform/stop_event.h"
#include "engine/report_lines.h"
#include "engine/token_compare.h"

namespace tavro {

// The round's three files, held open by the tool from their making to the
// end of the round: everything the round reads of them goes through these.
struct TRoundRunner::TFiles {
    // These handles are filled by the stage loop and then read by Judge and Keep. A stdOutput that
    // is not open means no standard program ran.
    platform::TFileHandle input, stdOutput, output;
    // RunInteractive fills this and JudgeInteraction reads it.
    TCheckerResult interactor;  // in interactive rounds
};

void TRoundRunner::RemoveAll() {
    dir_.Remove(kStdOutputName);
    dir_.Remove(kOutputName);
    dir_.Remove(kInputName);
}

// An empty text means there is enough room, or the free space could not be measured.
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
    // The header lines are sent even when the round then cannot run.
    line(kRuleLine);
    line(RoundNumberLine(round));
    line(kRuleLine);
    // Each early end goes through this lambda. It records why the round could not run and removes
    // the scratch files. It returns false, meaning the round was not judged.
    auto cannotRun = [&](std::string why) {
        result.verdict = TVerdict::CannotRun;
        result.cannotRun = std::move(why);
        RemoveAll();
        return false;
    };
    std::string recreated;
    std::string error = dir_.EnsureExists(recreated);
    if (!error.empty()) return cannotRun(error);
    // A recreated scratch directory is only a warning, and the round goes on.
    if (!recreated.empty()) warning(recreated);

    TFiles files;
    // The fields are references, so setting a step's outcome or output fills `result` and `files`
    // directly. The array order matters because later stages read files.input.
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
    for (const TStep& step : steps) {
        // The file is created even for a standard program that is then skipped. That handle is
        // dropped, so files.stdOutput stays closed.
        platform::TOpenResult created = dir_.CreateFresh(step.name);
        if (!created.file.IsOpen()) {
            step.outcome.kind = soCannotRun;
            step.outcome.reason = "cannot create " + dir_.PathOf(step.name) + ": " + created.error;
        } else if (step.kind == skGenerator && fixedInput_) {
            step.output = std::move(created.file);
            step.outcome = WriteFixedInput(*fixedInput_, step.output);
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
            // The generator gets no standard input. The other stages read the input file through
            // the tool's handle.
            step.outcome = RunStage(step.kind, step.command, step.kind == skGenerator ? nullptr : &files.input,
                                    step.output, limits, stop_);
        }
        // A stop ends the round without a stage line or verdict.
        if (step.outcome.kind == soStopped) {
            RemoveAll();
            return false;
        }
        // If free space is below the threshold after any stage, that stage becomes CannotRun, so
        // nothing written on a nearly full disk is judged.
        if (step.outcome.kind != soCannotRun) {
            if (std::string full = DiskFull(); !full.empty()) {
                step.outcome.kind = soCannotRun;
                step.outcome.reason = full;
            }
        }
        // The stage line is written before a cannot-run return, so the report shows which stage
        // ended the round.
        line(StageLine(step.kind, step.outcome));
        if (step.outcome.kind == soCannotRun) return cannotRun(step.outcome.reason);
    }
    Judge(ignoreSpace, files, line, result);
    if (!result.cannotRun.empty()) return cannotRun(result.cannotRun);
    // Judge maps a stopped checker to CheckerFailed. If a stop was raised, the round is treated as
    // stopped instead of failed.
    if (result.verdict == TVerdict::CheckerFailed && stop_.IsRaised()) {
        RemoveAll();
        return false;
    }
    if (result.Failed()) result.input = ReadInputPreview(files.input);
    if (WantsInput(options_, result, slowestSeenMicros_)) CaptureInput(files.input, result);
    // Keep copies from the open handles, so it must run before RemoveAll.
    if (!options_.keepDir.empty() && result.Failed()) Keep(files, line, result);
    RemoveAll();
    return true;
}

void TRoundRunner::Judge(bool ignoreSpace, TFiles& files, const TLineCallback& line, TRoundResult& result) {
    std::vector<std::string> explanation;
    if (!options_.interactor.empty()) {
        // An interactive round is judged from the interactor's result alone, and none of the
        // comparing below runs.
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
            // A file name that no longer matches its handle stops judging, and Run turns this into
            // CannotRun.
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
        // A stopped checker is recorded as CheckerFailed, which Run then treats as a stop.
        if (checked.verdict == TCheckerVerdict::Stopped) {
            result.verdict = TVerdict::CheckerFailed;
            return;
        }
        // Any checker verdict other than the three named ones counts as a checker failure.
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
        // Float mode compares tokens within `floatEps`; Exact mode compares them as written.
        TTokenVerdict tokens = CompareTokens(files.output, files.stdOutput, mode, options_.floatEps);
        result.verdict = tokens.same ? TVerdict::Same : TVerdict::Different;
        if (!tokens.same) explanation.push_back("First difference: " + tokens.firstDifference + ".\n");
    } else {
        bool same = CompareOutputs(ignoreSpace, files.output, files.stdOutput, options_.compareBufferSize);
        result.verdict = same ? TVerdict::Same : TVerdict::Different;
        if (!same && options_.Explains()) explanation = ExplainDifference(ignoreSpace, files.output, files.stdOutput);
    }
    // `same` is derived from the verdict, so Partial and CheckerFailed both count as not the same.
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
    // For example, round 5 with keep directory "k" tries "k/round-5", then "k/round-5-2",
    // "k/round-5-3" and so on, until none of the four extensions exist.
    const std::string base = options_.keepDir + "/round-" + std::to_string(result.round);
    std::string stem = base;
    // Never replace a case kept before: take the first free name.
    for (int n = 2; platform::Exists(stem + ".in") || platform::Exists(stem + ".ans") || platform::Exists(stem + ".out") ||
                    platform::Exists(stem + ".log");
         ++n)
        stem = base + "-" + std::to_string(n);
    std::vector<std::pair<const platform::TFileHandle*, std::string>> copies = {
        {&files.input, stem + ".in"}, {&files.stdOutput, stem + ".ans"}, {&files.output, stem + ".out"}};
    // The list of copies is adjusted for interactive runs and for whether a standard output
    // exists.
    AdjustKeptForInteraction(options_, files.stdOutput.IsOpen(), copies);
    for (const auto& [from, to] : copies) {
        // Copies are read through the tool's handles, not by name, so each copy is of what that
        // stage actually wrote.
        platform::TOpenResult source = platform::ReopenForReading(*from);
        std::string error = source.file.IsOpen() ? platform::CopyToNewFile(source.file, to) : source.error;
        if (!error.empty()) {
            // A case with a part missing is no case: take back what was kept of it.
            for (const std::string& kept : result.keptFiles) platform::RemoveFile(kept);
            result.keptFiles.clear();
            line("Cannot keep the round's files (" + error + ").\n");
            return;
        }
        result.keptFiles.push_back(to);
    }
    std::string kept = "Kept:";
    for (const std::string& name : result.keptFiles) kept += " " + name;
    line(kept + "\n");
}

}  // namespace tavro

namespace tavro {

TStageOutcome TRoundRunner::RunInteractive(const TRoundCommands& commands, TFiles& files, std::uint32_t timeLimitMs) {
    // The interactor reads and writes the files by name: make sure the names
    // stand for the files the tool holds.
    std::vector<std::pair<const char*, platform::TFileHandle*>> named = {{kInputName, &files.input},
                                                                         {kOutputName, &files.output}};
    // A standard output name is passed only when a standard program ran; otherwise the interactor
    // gets an empty path.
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
    TInteraction interaction =
        RunInteraction(commands.contestant, options_.interactor, names, limits, options_.checkerTimeLimitMs, stop_);
    // The interactor's result waits in `files` for Judge. The contestant's outcome becomes the
    // contestant stage's outcome.
    files.interactor = std::move(interaction.interactor);
    return interaction.contestant;
}

}  // namespace tavro
