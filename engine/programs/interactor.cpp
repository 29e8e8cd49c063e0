/*
 * Runs the contestant's program and the interactor as a pair wired to each other by SpawnWired.
 * The interactor's standard error goes into a pipe that both waits drain. The order matters: both
 * commands are parsed, the pipe is made, the pair is spawned, and the parent's write end is
 * closed. The contestant is then awaited before the interactor, and Judged turns the two ends into
 * a TInteraction. JudgeInteraction then copies the interactor's result into the round and gives
 * its last line.
 */
#include "engine/programs/interactor.h"

#include <chrono>

#include "engine/programs/command_line.h"
#include "engine/programs/program_run.h"
#include "engine/platform/files.h"
#include "engine/platform/pipe_pair.h"
#include "engine/platform/process.h"
#include "engine/platform/stop_event.h"

namespace tavro {

namespace {

// The same reason is given to both sides, so the report shows why the round could not be judged at
// all.
TInteraction CannotRun(std::string why) {
    TInteraction out;
    out.contestant.kind = soCannotRun;
    out.contestant.reason = std::move(why);
    out.interactor = JudgeFailure(out.contestant.reason);
    return out;
}

// The contestant's program did not start: the interactor had nobody to judge.
TInteraction ContestantCannotStart(std::string why) {
    TInteraction out;
    out.contestant.kind = soCannotStart;
    out.contestant.reason = std::move(why);
    // The interactor gets a failure without having run, since it never saw a contestant.
    out.interactor = JudgeFailure("it had no program to talk to");
    return out;
}

// What the two ends give: the contestant judged against its limits, the
// interactor as a checker.
TInteraction Judged(const TProgramEnd& contestant, const TProgramEnd& interactor, const TStageLimits& limits,
                    std::uint32_t interactorTimeLimitMs) {
    // A stop on either side outranks everything else; the outcome carries only soStopped.
    if (contestant.kind == TProgramEndKind::Stopped || interactor.kind == TProgramEndKind::Stopped) {
        TInteraction out;
        out.contestant.kind = soStopped;
        return out;
    }
    // Failed waits are checked before other CannotRun ends, and their words say that waiting was
    // what failed.
    for (const TProgramEnd* end : {&contestant, &interactor})
        if (end->kind == TProgramEndKind::CannotRun && end->waitFailed)
            return CannotRun("waiting for the programs: " + end->error);
    for (const TProgramEnd* end : {&contestant, &interactor})
        if (end->kind == TProgramEndKind::CannotRun) return CannotRun(end->error);
    TInteraction out;
    out.contestant = StageOutcomeOf(contestant, limits, false);
    const std::string firstLine = FirstLineOf(interactor.stderrStart);
    // The interactor's wait begins only once the contestant's ends, so running out of time here
    // happens after the contestant has finished.
    if (interactor.kind == TProgramEndKind::OutOfTime) {
        out.interactor =
            JudgeFailure(PastTimeLimitInWords(interactorTimeLimitMs) + " after the contestant's program ended");
        out.interactor.firstStderrLine = firstLine;
    } else {
        out.interactor = JudgeResultFromExit(interactor.process, firstLine, "interactor");
    }
    return out;
}

// `CMD input output [answer]`, its standard error into `errWrite`.
platform::TSpawnRequest InteractorRequest(TParsedCommand command, const std::string& typed, const TCheckerFiles& files,
                                          const platform::TFileHandle& errWrite) {
    platform::TSpawnRequest request;
    // Taken before the file paths are appended, so only the words the user typed count as typed.
    request.typedWords = command.argv.size();
    request.typedCommand = typed;
    request.argv = std::move(command.argv);
    request.argv.push_back(files.input);
    request.argv.push_back(files.output);
    // With no answer file the interactor gets two arguments, not an empty third one.
    if (!files.answer.empty()) request.argv.push_back(files.answer);
    request.stderrHandle = errWrite.Native();
    // A contestant that ends early must not kill the judge: the interactor
    // sees the pipe's end and gives its verdict.
    request.ignoreBrokenPipe = true;
    return request;
}

}  // namespace

TInteraction RunInteraction(const std::string& contestantCommand, const std::string& interactorCommand,
                            const TCheckerFiles& files, const TStageLimits& limits, std::uint32_t interactorTimeLimitMs,
                            const platform::TStopEvent& stop) {
    // A stop raised before the round spawns nothing.
    if (stop.IsRaised()) {
        TInteraction out;
        out.contestant.kind = soStopped;
        return out;
    }
    TParsedCommand contestant = ParseCommandLine(contestantCommand);
    if (!contestant.error.empty()) return ContestantCannotStart(contestant.error);
    // Unlike the contestant's text, the interactor's is always split into words. A whole-text file
    // name is never tried, because arguments follow it.
    TParsedCommand interactor = SplitCommandWords(interactorCommand);
    if (!interactor.error.empty()) return CannotRun("the interactor cannot start (" + interactor.error + ")");
    // The interactor's standard error through a pipe that the waits drain,
    // keeping its first line for the verdict's words.
    platform::TFileHandle errRead, errWrite;
    // CreatePipe gives an empty string on success and the error's words otherwise.
    std::string error = platform::CreatePipe(errRead, errWrite);
    if (!error.empty()) return CannotRun("the interactor's standard error: " + error);
    platform::TSpawnRequest interactorRequest =
        InteractorRequest(std::move(interactor), interactorCommand, files, errWrite);

    platform::TSpawnRequest contestantRequest;
    contestantRequest.typedWords = contestant.argv.size();
    contestantRequest.typedCommand = contestantCommand;
    contestantRequest.argv = std::move(contestant.argv);
    // Its output goes to the interactor, never to a file: no output limit.
    TStageLimits contestantLimits = limits;
    contestantLimits.outputLimitBytes = 0;
    // The system limits come from the changed copy, so the contestant runs with no output limit.
    SetSystemLimits(contestantLimits, contestantRequest);

    // One start time is taken before the spawn and given to both waits.
    const auto started = std::chrono::steady_clock::now();
    platform::TWiredPair pair = platform::SpawnWired(std::move(interactorRequest), std::move(contestantRequest));
    // The parent's copy of the write end must be closed. Otherwise the pipe never reaches its end,
    // even after the interactor is gone.
    errWrite.Close();
    // The interactor is ended when the contestant cannot start: that is no fault of the interactor's.
    if (pair.secondFailed) return ContestantCannotStart(pair.error);
    if (!pair.first) return CannotRun("the interactor cannot start (" + pair.error + ")");
    if (!pair.second) return ContestantCannotStart(pair.error);
    // One drain serves both waits, so the interactor's standard error is read while either program
    // is being waited for.
    platform::TOutputDrain drain;
    drain.pipe = errRead.Native();

    // The contestant is killed as its wait ends, so an interactor still
    // waiting for it sees its input end.
    const TProgramEnd contestantEnd = AwaitEnd(*pair.second, contestantLimits.timeLimitMs, stop, &drain, started);
    TProgramEnd interactorEnd;
    // After a stop or a failed wait, the interactor is killed with its group and reaped at once,
    // not given its time limit. Judged then reports only the contestant's end.
    if (contestantEnd.kind == TProgramEndKind::Stopped ||
        (contestantEnd.kind == TProgramEndKind::CannotRun && contestantEnd.waitFailed)) {
        interactorEnd.process = pair.first->KillGroupAndReap();
        interactorEnd.kind = TProgramEndKind::Ended;
    } else {
        interactorEnd = AwaitEnd(*pair.first, interactorTimeLimitMs, stop, &drain, started);
    }
    // The adjusted limits are passed, so the contestant is judged without an output limit.
    return Judged(contestantEnd, interactorEnd, contestantLimits, interactorTimeLimitMs);
}

std::string NoStandardProgramLine() { return "Executing Standard Program: none given.\n"; }

std::string JudgeInteraction(const TCheckerResult& interactor, TRoundResult& result) {
    result.interactive = true;
    result.checkerFailure = interactor.failure;
    result.checkerMessage = interactor.firstStderrLine;
    result.checkerRejection = interactor.rejection;
    result.checkerScore = interactor.score;
    switch (interactor.verdict) {
    case TCheckerVerdict::Accepted: result.verdict = TVerdict::Same; break;
    case TCheckerVerdict::Wrong: result.verdict = TVerdict::Different; break;
    case TCheckerVerdict::Partial: result.verdict = TVerdict::Partial; break;
    case TCheckerVerdict::Failed:
    // A stopped interactor gives no verdict either, so it is shown as the checker's failure.
    case TCheckerVerdict::Stopped: result.verdict = TVerdict::CheckerFailed; break;
    }
    result.same = result.verdict == TVerdict::Same;
    switch (result.verdict) {
    case TVerdict::Same: return "Interactor verdict: accepted.\n";
    case TVerdict::Different: return "Interactor verdict: " + interactor.rejection + ".\n";
    case TVerdict::Partial:
        return "Interactor verdict: partially accepted" +
               (interactor.score.empty() ? std::string() : ", score " + interactor.score) + ".\n";
    // Only CheckerFailed reaches this branch, after the mapping above.
    default: return "Interactor failed (" + interactor.failure + ").\n";
    }
}

}  // namespace tavro
