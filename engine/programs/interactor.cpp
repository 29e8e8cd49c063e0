#include "engine/programs/interactor.h"

#include <chrono>

#include "engine/programs/command_line.h"
#include "engine/platform/files.h"
#include "engine/platform/pipe_pair.h"
#include "engine/platform/process.h"
#include "engine/platform/stop_event.h"

namespace tavro {

namespace {

TCheckerResult InteractorFailure(std::string why) {
    TCheckerResult result;
    result.failure = std::move(why);
    return result;
}

TInteraction CannotRun(std::string why) {
    TInteraction out;
    out.contestant.kind = soCannotRun;
    out.contestant.reason = std::move(why);
    out.interactor = InteractorFailure(out.contestant.reason);
    return out;
}

std::int64_t MillisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TInteraction RunInteraction(const std::string& contestantCommand, const std::string& interactorCommand,
                            const TCheckerFiles& files, const TStageLimits& limits,
                            std::uint32_t interactorTimeLimitMs, const platform::TStopEvent& stop) {
    TInteraction out;
    if (stop.IsRaised()) {
        out.contestant.kind = soStopped;
        return out;
    }
    TParsedCommand contestant = ParseCommandLine(contestantCommand);
    if (!contestant.error.empty()) {
        out.contestant.kind = soCannotStart;
        out.contestant.reason = contestant.error;
        out.interactor = InteractorFailure("it had no program to talk to");
        return out;
    }
    TParsedCommand interactor = SplitCommandWords(interactorCommand);
    if (!interactor.error.empty()) return CannotRun("the interactor cannot start (" + interactor.error + ")");
    const std::size_t interactorWords = interactor.argv.size();
    interactor.argv.push_back(files.input);
    interactor.argv.push_back(files.output);
    if (!files.answer.empty()) interactor.argv.push_back(files.answer);

    // The interactor's standard error through a pipe that the waits drain,
    // keeping its first line for the verdict's words.
    platform::TFileHandle errRead, errWrite;
    std::string error = platform::CreatePipe(errRead, errWrite);
    if (!error.empty()) return CannotRun("the interactor's standard error: " + error);

    platform::TSpawnRequest interactorRequest;
    interactorRequest.argv = std::move(interactor.argv);
    interactorRequest.typedCommand = interactorCommand;
    interactorRequest.typedWords = interactorWords;
    interactorRequest.stderrHandle = errWrite.Native();
    // A contestant that ends early must not kill the judge: the interactor
    // sees the pipe's end and gives its verdict.
    interactorRequest.ignoreBrokenPipe = true;
    platform::TSpawnRequest contestantRequest;
    contestantRequest.typedWords = contestant.argv.size();
    contestantRequest.typedCommand = contestantCommand;
    contestantRequest.argv = std::move(contestant.argv);
    contestantRequest.addressSpaceBytes = limits.memoryLimitKb ? limits.memoryLimitKb * 1024 * 2 + (64u << 20) : 0;
    contestantRequest.stackBytes = limits.stackBytes;
    contestantRequest.cpuSeconds = static_cast<std::uint32_t>((std::uint64_t{limits.cpuTimeLimitMs} + 999) / 1000);

    const auto started = std::chrono::steady_clock::now();
    platform::TWiredPair pair = platform::SpawnWired(std::move(interactorRequest), std::move(contestantRequest));
    errWrite.Close();
    if (!pair.first) return CannotRun("the interactor cannot start (" + pair.error + ")");
    if (!pair.second) {
        out.contestant.kind = soCannotStart;
        out.contestant.reason = pair.error;
        out.interactor = InteractorFailure("it had no program to talk to");
        return out;
    }
    platform::TChildProcess& interactorChild = *pair.first;
    platform::TChildProcess& contestantChild = *pair.second;
    platform::TOutputDrain drain;
    drain.pipe = errRead.Native();

    std::optional<std::chrono::milliseconds> timeout;
    if (limits.timeLimitMs != kNoTimeLimit) timeout = std::chrono::milliseconds(limits.timeLimitMs);
    platform::TWaitStatus contestantStatus = contestantChild.Wait(timeout, stop.Handle(), &drain);
    std::string waitError = contestantChild.WaitError();
    // Killed now, so an interactor still waiting for it sees its input end.
    platform::TProcessEnd contestantEnd = contestantChild.KillGroupAndReap();
    out.contestant.wallTimeMs = MillisSince(started);

    platform::TWaitStatus interactorStatus = platform::TWaitStatus::Ended;
    if (contestantStatus != platform::TWaitStatus::Stopped && contestantStatus != platform::TWaitStatus::Failed) {
        interactorStatus = interactorChild.Wait(std::chrono::milliseconds(interactorTimeLimitMs), stop.Handle(), &drain);
        if (waitError.empty()) waitError = interactorChild.WaitError();
    }
    platform::TProcessEnd interactorEnd = interactorChild.KillGroupAndReap();

    if (contestantStatus == platform::TWaitStatus::Stopped || interactorStatus == platform::TWaitStatus::Stopped) {
        out.contestant.kind = soStopped;
        return out;
    }
    if (contestantStatus == platform::TWaitStatus::Failed || interactorStatus == platform::TWaitStatus::Failed)
        return CannotRun("waiting for the programs: " + waitError);
    if (!contestantEnd.error.empty()) return CannotRun(contestantEnd.error);
    if (!interactorEnd.error.empty()) return CannotRun(interactorEnd.error);

    const std::int64_t wallMs = out.contestant.wallTimeMs;
    if (contestantStatus == platform::TWaitStatus::StillRunning) {
        out.contestant = TStageOutcome{};
        out.contestant.kind = soTimeLimitExceeded;
        out.contestant.peakMemoryKb = contestantEnd.peakMemoryKb;
        out.contestant.userTimeMs = contestantEnd.userTimeMicros / 1000;
        out.contestant.userTimeMicros = contestantEnd.userTimeMicros;
    } else {
        out.contestant = StageOutcomeFromEnd(contestantEnd, limits, false);
    }
    out.contestant.wallTimeMs = wallMs;

    const std::string firstLine = FirstStderrLine(drain.text);
    if (interactorStatus == platform::TWaitStatus::StillRunning) {
        out.interactor = InteractorFailure("it ran past its time limit of " + std::to_string(interactorTimeLimitMs) +
                                           " ms after the contestant's program ended");
        out.interactor.firstStderrLine = firstLine;
    } else {
        out.interactor = JudgeResultFromExit(interactorEnd, firstLine, "interactor");
    }
    return out;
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
    case TCheckerVerdict::Stopped: result.verdict = TVerdict::CheckerFailed; break;
    }
    result.same = result.verdict == TVerdict::Same;
    switch (result.verdict) {
    case TVerdict::Same: return "Interactor verdict: accepted.\n";
    case TVerdict::Different: return "Interactor verdict: " + interactor.rejection + ".\n";
    case TVerdict::Partial:
        return "Interactor verdict: partially accepted" +
               (interactor.score.empty() ? std::string() : ", score " + interactor.score) + ".\n";
    default: return "Interactor failed (" + interactor.failure + ").\n";
    }
}

}  // namespace tavro
