/*
 * Runs one round: makes or reads the input, may validate it, runs the standard program and then
 * the contestant (alone or against an interactor), and judges the output by checker, interactor or
 * comparison. Run chains the step methods, and each returns a TGoes; any value other than On skips
 * the later steps. Each stage writes into a fresh scratch file whose handle TFiles keeps open
 * until Run returns. Reported turns every stage outcome into a report line, and Run removes all
 * three files on each way out.
 */
#include "engine/run/round_runner.h"

#include "engine/programs/checker.h"
#include "engine/compare/difference_explainer.h"
#include "engine/programs/interactor.h"
#include "engine/programs/placeholders.h"
#include "engine/cases/kept_cases.h"
#include "engine/cases/repeat_watch.h"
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
    // Opened by IntoFreshFile. A step never reached leaves its handle closed, which Keep checks
    // with IsOpen to know which parts exist.
    platform::TFileHandle input, stdOutput, output;
    // Set only by RunInteractive, and read later by Judge.
    TCheckerResult interactor;  // in interactive rounds
};

std::uint64_t RoundSeedOf(const TRunOptions& options, std::uint32_t round) {
    // With placeholders off every round gets seed 0, so the result shows 0 rather than a derived
    // seed.
    return options.expandPlaceholders ? RoundSeed(options.seed, round) : 0;
}

// Called on every exit from Run, so no round leaves its files behind for the next round in the
// same folder.
void TRoundRunner::RemoveAll() {
    dir_.Remove(kStdOutputName);
    dir_.Remove(kOutputName);
    dir_.Remove(kInputName);
}

std::string TRoundRunner::DiskFull() const {
    std::optional<std::uint64_t> free = dir_.FreeBytes();
    // Empty when the free space cannot be read or is at least kScratchFullBytes. For example,
    // 10000 bytes free is below 65536 and yields the message.
    if (!free || *free >= kScratchFullBytes) return {};
    return "scratch disk full: " + std::to_string(*free) + " bytes free where " + dir_.Path() + " is";
}

// Always returns false, so callers can return it directly as Run's result.
bool TRoundRunner::CannotRun(std::string why, TRoundResult& result) {
    result.verdict = TVerdict::CannotRun;
    result.cannotRun = std::move(why);
    RemoveAll();
    return false;
}

bool TRoundRunner::Run(std::uint32_t round, const TRoundCommands& commands, std::uint32_t timeLimitMs, bool ignoreSpace,
                       const TLineCallback& line, const TLineCallback& warning, TRoundResult& result) {
    result.round = round;
    result.generatorCommand = commands.generator;
    result.inputFile = commands.inputFile;
    // The header goes out before any stage runs. With a live report, the round number therefore
    // shows while a slow generator is still working.
    line(kRuleLine);
    line(RoundNumberLine(round));
    line(kRuleLine);
    std::string recreated;
    std::string error = dir_.EnsureExists(recreated);
    if (!error.empty()) return CannotRun(error, result);
    // A recreated folder is trouble worth noting but not a report line, so it goes to `warning`.
    if (!recreated.empty()) warning(recreated);

    // Lives until Run returns, keeping the handles open through judging and keeping.
    TFiles files;
    TGoes goes = MakeInput(commands, files, line, result);
    if (goes == TGoes::On) goes = CheckInput(files, line, result);
    if (goes == TGoes::On) goes = RunStandard(commands, files, line, result);
    if (goes == TGoes::On) goes = RunContestant(commands, timeLimitMs, files, line, result);
    if (goes == TGoes::On) goes = Judge(ignoreSpace, files, line, result);
    // Refused falls through to keeping, so a round whose input was refused is still reported and
    // its input can be kept.
    switch (goes) {
    case TGoes::Stopped: RemoveAll(); return false;
    // The failing step already put its reason in result.cannotRun; CannotRun receives it as a
    // copy, so moving it back is fine.
    case TGoes::CannotRun: return CannotRun(result.cannotRun, result);
    case TGoes::On:
    case TGoes::Refused: break;
    }
    KeepWhatTheRunWants(commands, files, line, result);
    RemoveAll();
    return true;
}

TStageOutcome TRoundRunner::IntoFreshFile(const char* name, platform::TFileHandle& output,
                                          const std::function<TStageOutcome()>& stage) {
    // A file that cannot be created becomes a soCannotRun outcome, and the stage never runs.
    platform::TOpenResult created = dir_.CreateFresh(name);
    if (!created.file.IsOpen()) {
        TStageOutcome outcome;
        outcome.kind = soCannotRun;
        outcome.reason = "cannot create " + dir_.PathOf(name) + ": " + created.error;
        return outcome;
    }
    // The handle is moved into `output` before the stage runs, so the stage writes through the
    // same handle the round later reads.
    output = std::move(created.file);
    return stage();
}

TRoundRunner::TGoes TRoundRunner::Reported(TStageKind kind, TStageOutcome& outcome, const std::string* replayedFile,
                                           const TLineCallback& line, TRoundResult& result) {
    // A stopped stage prints no line: what it produced is dropped along with the round.
    if (outcome.kind == soStopped) return TGoes::Stopped;
    // What a program wrote to a full disk may have been cut: the round proves nothing.
    if (outcome.kind != soCannotRun) {
        // Skipped for an outcome that is already soCannotRun, so its own reason is not overwritten
        // by the disk message.
        if (std::string full = DiskFull(); !full.empty()) {
            outcome.kind = soCannotRun;
            outcome.reason = full;
        }
    }
    line(replayedFile ? TestInputLine(*replayedFile, outcome) : StageLine(kind, outcome));
    if (outcome.kind != soCannotRun) return TGoes::On;
    result.cannotRun = outcome.reason;
    return TGoes::CannotRun;
}

TRoundRunner::TGoes TRoundRunner::MakeInput(const TRoundCommands& commands, TFiles& files, const TLineCallback& line,
                                            TRoundResult& result) {
    // A fixed input takes precedence over both a named file and the generator. Replay applies only
    // when a file is named and no fixed input is set.
    const bool replayed = !commands.inputFile.empty() && !fixedInput_;
    result.generator = IntoFreshFile(kInputName, files.input, [&] {
        if (fixedInput_) return WriteFixedInput(*fixedInput_, files.input);
        if (replayed) return ReadTestInput(commands.inputFile, files.input, stop_);
        TStageLimits limits = StageLimits(options_.generatorTimeLimitMs);
        return RunStage(skGenerator, commands.generator, nullptr, files.input, limits, stop_);
    });
    return Reported(skGenerator, result.generator, replayed ? &commands.inputFile : nullptr, line, result);
}

TRoundRunner::TGoes TRoundRunner::RunStandard(const TRoundCommands& commands, TFiles& files, const TLineCallback& line,
                                              TRoundResult& result) {
    // In this case files.stdOutput is never opened, and later steps pass no standard output file.
    if (!options_.interactor.empty() && commands.standard.empty()) {
        // The interactor judges alone: there is no answer to make.
        line(NoStandardProgramLine());
        return TGoes::On;
    }
    result.standard = IntoFreshFile(kStdOutputName, files.stdOutput, [&] {
        return RunStage(skStandard, commands.standard, &files.input, files.stdOutput,
                        StageLimits(options_.standardTimeLimitMs), stop_);
    });
    return Reported(skStandard, result.standard, nullptr, line, result);
}

TRoundRunner::TGoes TRoundRunner::RunContestant(const TRoundCommands& commands, std::uint32_t timeLimitMs,
                                                TFiles& files, const TLineCallback& line, TRoundResult& result) {
    result.contestant = IntoFreshFile(kOutputName, files.output, [&] {
        // Interactive rounds return the contestant's outcome. The interactor's own result is kept
        // aside in files.interactor.
        if (!options_.interactor.empty()) return RunInteractive(commands, files, timeLimitMs);
        TStageLimits limits = StageLimits(timeLimitMs);
        // The CPU limit is added only for the contestant; the other stages get wall time, memory,
        // output and stack limits only.
        limits.cpuTimeLimitMs = options_.cpuTimeLimitMs;
        return RunStage(skContestant, commands.contestant, &files.input, files.output, limits, stop_);
    });
    return Reported(skContestant, result.contestant, nullptr, line, result);
}

TStageLimits TRoundRunner::StageLimits(std::uint32_t timeLimitMs) const {
    TStageLimits limits{timeLimitMs, options_.memoryLimitKb, options_.outputLimitBytes};
    limits.stackBytes = options_.stackBytes;
    return limits;
}

void TRoundRunner::KeepWhatTheRunWants(const TRoundCommands& commands, TFiles& files, const TLineCallback& line,
                                       TRoundResult& result) {
    // The input preview is read only for failed rounds.
    if (result.Failed()) result.input = ReadInputPreview(files.input);
    // The final flag is true only when the generator actually ran, meaning no input file was named
    // and no fixed input was set.
    if (WatchesInput(options_, result.round, commands.inputFile.empty() && !fixedInput_, result))
        result.inputDigest = InputDigest(files.input);
    if (WantsInput(options_, result, slowestSeenMicros_)) CaptureInput(files.input, result);
    // Only failed rounds are kept, and only when a keep folder is set.
    if (!options_.keepDir.empty() && result.Failed()) Keep(files, line, result);
}

TRoundRunner::TGoes TRoundRunner::CheckInput(TFiles& files, const TLineCallback& line, TRoundResult& result) {
    // Validation needs a generator that finished. An input from a crashed or timed-out generator,
    // or from a run with no validator, goes on unchecked.
    if (result.generator.kind != soFinished || options_.validator.empty()) return TGoes::On;
    TValidation checked = ValidateInput(options_.validator, files.input, options_.validatorTimeLimitMs, stop_);
    switch (checked.validity) {
    case TValidity::Valid: return TGoes::On;
    case TValidity::Stopped: return TGoes::Stopped;
    case TValidity::CannotRun: result.cannotRun = checked.failure; return TGoes::CannotRun;
    // Both an invalid input and a failed validator refuse the round; only the verdict tells them
    // apart.
    case TValidity::Invalid: result.verdict = TVerdict::InvalidInput; break;
    case TValidity::Failed: result.verdict = TVerdict::ValidatorFailed; break;
    }
    result.validatorMessage = checked.firstLine;
    result.validatorFailure = checked.failure;
    for (const std::string& text : RefusedInputLines(result)) line(text);
    return TGoes::Refused;
}

TRoundRunner::TGoes TRoundRunner::Judge(bool ignoreSpace, TFiles& files, const TLineCallback& line,
                                        TRoundResult& result) {
    if (!options_.interactor.empty()) {
        line(JudgeInteraction(files.interactor, result));
        if (options_.Explains() && !result.checkerMessage.empty()) line("Interactor: " + result.checkerMessage + "\n");
        return JudgedUnlessStopped(result);
    }
    std::vector<std::string> explanation;
    if (!options_.checker.empty()) {
        const TGoes goes = JudgeByChecker(files, result, explanation);
        if (goes != TGoes::On) return goes;
    } else {
        JudgeByComparison(ignoreSpace, files, result, explanation);
    }
    // Partial and CheckerFailed both leave `same` false.
    result.same = result.verdict == TVerdict::Same;
    if (result.verdict == TVerdict::CheckerFailed)
        line("Compare result: Checker failed (" + result.checkerFailure + ").\n");
    else line(VerdictLine(result.same));
    // Where outputs differ says nothing when the contestant did not finish.
    if (options_.Explains() && !result.same && result.contestant.kind == soFinished)
        for (const std::string& text : explanation) line(text);
    // Comparison never sets CheckerFailed, so that path always returns On here.
    return JudgedUnlessStopped(result);
}

// A judge that failed while a stop came was most likely cut short by it: the
// round judged nothing.
TRoundRunner::TGoes TRoundRunner::JudgedUnlessStopped(const TRoundResult& result) const {
    // Only a CheckerFailed verdict seen while the stop event is raised counts as stopped. Any
    // other verdict under a stop stands as judged.
    return result.verdict == TVerdict::CheckerFailed && stop_.IsRaised() ? TGoes::Stopped : TGoes::On;
}

TRoundRunner::TGoes TRoundRunner::JudgeByChecker(TFiles& files, TRoundResult& result,
                                                 std::vector<std::string>& explanation) {
    // The checker reads the files by name: make sure the names still
    // stand for what the programs wrote to their standard output.
    for (auto [name, file] : {std::pair<const char*, platform::TFileHandle*>{kInputName, &files.input},
                              {kOutputName, &files.output},
                              {kStdOutputName, &files.stdOutput}}) {
        // Runs for all three files. Without an interactor RunStandard always opened stdOutput by
        // this point.
        std::string error = dir_.RestoreName(name, *file);
        if (!error.empty()) {
            result.cannotRun = "cannot hand the checker its files: " + error;
            return TGoes::CannotRun;
        }
    }
    TCheckerResult checked =
        RunChecker(options_.checker, {dir_.PathOf(kInputName), dir_.PathOf(kOutputName), dir_.PathOf(kStdOutputName)},
                   options_.checkerTimeLimitMs, stop_);
    // A checker that cannot even be started ends the tool's run, not just the round.
    if (checked.cannotRun) {
        result.cannotRun = "the checker: " + checked.failure;
        return TGoes::CannotRun;
    }
    // The CheckerFailed verdict is set before the Stopped return, so the result still carries a
    // verdict.
    if (checked.verdict == TCheckerVerdict::Stopped) {
        result.verdict = TVerdict::CheckerFailed;
        return TGoes::Stopped;
    }
    // Accepted, Wrong and Partial map one to one. Any other checker verdict becomes CheckerFailed.
    result.verdict = checked.verdict == TCheckerVerdict::Accepted  ? TVerdict::Same
                     : checked.verdict == TCheckerVerdict::Wrong   ? TVerdict::Different
                     : checked.verdict == TCheckerVerdict::Partial ? TVerdict::Partial
                                                                   : TVerdict::CheckerFailed;
    result.checkerFailure = checked.failure;
    result.checkerMessage = checked.firstStderrLine;
    result.checkerRejection = checked.rejection;
    result.checkerScore = checked.score;
    // Pushed whatever the explain setting is; Judge prints it only when Explains() holds.
    if (!checked.firstStderrLine.empty()) explanation.push_back("Checker: " + checked.firstStderrLine + "\n");
    return TGoes::On;
}

void TRoundRunner::JudgeByComparison(bool ignoreSpace, TFiles& files, TRoundResult& result,
                                     std::vector<std::string>& explanation) {
    if (options_.compareMode != TCompareMode::Bytes) {
        TTokenMode mode = options_.compareMode == TCompareMode::Float ? TTokenMode::Float : TTokenMode::Exact;
        // The contestant's output is passed first and the standard's second. Float mode compares
        // within floatEps.
        TTokenVerdict tokens = CompareTokens(files.output, files.stdOutput, mode, options_.floatEps);
        result.verdict = tokens.same ? TVerdict::Same : TVerdict::Different;
        if (!tokens.same) explanation.push_back("First difference: " + tokens.firstDifference + ".\n");
        return;
    }
    bool same = CompareOutputs(ignoreSpace, files.output, files.stdOutput, options_.compareBufferSize);
    result.verdict = same ? TVerdict::Same : TVerdict::Different;
    // The byte-level explanation is computed only when it will be shown, which avoids a second
    // pass over the files otherwise.
    if (!same && options_.Explains()) explanation = ExplainDifference(ignoreSpace, files.output, files.stdOutput);
}

void TRoundRunner::Keep(TFiles& files, const TLineCallback& line, TRoundResult& result) {
    // A runner built without kept cases keeps nothing, even when keepDir is set.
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
    // Standard output is handed over only when a standard program ran. Otherwise its path below is
    // left empty.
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
    TStageLimits limits = StageLimits(timeLimitMs);
    limits.cpuTimeLimitMs = options_.cpuTimeLimitMs;
    TInteraction interaction =
        RunInteraction(commands.contestant, options_.interactor, names, limits, options_.checkerTimeLimitMs, stop_);
    // Stored so that Judge can give the interactor's verdict after the contestant's line has been
    // reported.
    files.interactor = std::move(interaction.interactor);
    return interaction.contestant;
}

}  // namespace tavro
