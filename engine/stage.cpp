/*
 * Runs one stage of a round. It opens the stage's input and output files, parses the command line,
 * and spawns the program with those files as its standard input and output, under address-space
 * and file-size caps. It then waits for the program's end, the time limit or the stop event, kills
 * and reaps the program's whole group whatever the wait returned, and sorts the end into an
 * outcome. Any failure before the spawn comes back as soCannotStart with its reason, so a caller
 * gets an outcome on every path.
 */
#include "engine/stage.h"

#include "engine/command_line.h"
#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "engine/platform/stop_event.h"

#include <csignal>

namespace tavro {

namespace {

struct TStageFiles {
    platform::TFileHandle input;
    platform::TFileHandle output;
    std::string error;  // "<path>: <reason>" for the first that failed
};

// The input first, then the output, which is emptied even when the input fails,
// so nothing of an earlier round can be taken for this one's output.
TStageFiles OpenStageFiles(TStageKind kind, const TStagePaths& paths) {
    TStageFiles files;
    // The generator reads /dev/null and writes paths.input; for the others paths.input is read and
    // paths.output written. The ternary yields a temporary string, and binding it to the const
    // reference keeps it alive for the whole function.
    const std::string& inputPath = kind == skGenerator ? std::string("/dev/null") : paths.input;
    const std::string& outputPath = kind == skGenerator ? paths.input : paths.output;
    platform::TOpenResult in = platform::OpenForReading(inputPath);
    if (!in.file.IsOpen()) files.error = inputPath + ": " + in.error;
    files.input = std::move(in.file);
    platform::TOpenResult out = platform::CreateForWriting(outputPath);
    if (!out.file.IsOpen() && files.error.empty()) files.error = outputPath + ": " + out.error;
    files.output = std::move(out.file);
    return files;
}

TStageOutcome CannotStart(std::string reason) {
    TStageOutcome outcome;
    outcome.kind = soCannotStart;
    outcome.reason = std::move(reason);
    return outcome;
}

TStageOutcome StoppedOutcome() {
    TStageOutcome outcome;
    outcome.kind = soStopped;
    return outcome;
}

TStageOutcome FromEnd(const platform::TProcessEnd& end, const TStageLimits& limits) {
    TStageOutcome outcome;
    outcome.peakMemoryKb = end.peakMemoryKb;
    // The checks run in this order, so a program killed by SIGXFSZ under an output limit reports
    // that first. Next comes peak memory over the limit, even when the exit code is 0: with a 1024
    // KB limit and a 2000 KB peak, the outcome is soMemoryLimitExceeded. Only then does a nonzero
    // exit code count.
    if (limits.outputLimitBytes && end.signaled && end.signal == SIGXFSZ) {
        outcome.kind = soOutputLimitExceeded;
    } else if (limits.memoryLimitKb && static_cast<std::uint64_t>(end.peakMemoryKb) > limits.memoryLimitKb) {
        outcome.kind = soMemoryLimitExceeded;
    } else if (end.exitCode != 0) {
        outcome.kind = soRuntimeError;
        outcome.exitCode = end.exitCode;
    } else {
        outcome.kind = soFinished;
    }
    // Only a normal end reports it in its line; the others keep it for summaries.
    outcome.userTimeMs = end.userTimeMicros / 1000;
    return outcome;
}

}  // namespace

TStageOutcome RunStage(TStageKind kind, const std::string& commandLine, const TStagePaths& paths,
                       const TStageLimits& limits, const platform::TStopEvent& stop) {
    if (stop.IsRaised()) return StoppedOutcome();
    TStageFiles files = OpenStageFiles(kind, paths);
    if (!files.error.empty()) return CannotStart(files.error);
    TParsedCommand command = ParseCommandLine(commandLine);
    if (!command.error.empty()) return CannotStart(command.error);

    platform::TSpawnRequest request;
    request.argv = std::move(command.argv);
    request.stdinFd = files.input.Fd();
    request.stdoutFd = files.output.Fd();
    // A program that only maps memory it never touches is not held to the
    // limit, so the address-space cap leaves room and peak memory decides.
    request.addressSpaceBytes = limits.memoryLimitKb ? limits.memoryLimitKb * 1024 * 2 + (64u << 20) : 0;
    request.fileSizeBytes = limits.outputLimitBytes;
    std::string error;
    std::optional<platform::TChildProcess> child = platform::TChildProcess::Spawn(request, error);
    if (!child) return CannotStart(error);
    // The parent's copies are closed once the child holds its own, so the parent keeps neither
    // file open during the wait.
    files.input.Close();
    files.output.Close();

    const auto started = std::chrono::steady_clock::now();
    std::optional<std::chrono::milliseconds> timeout;
    // kNoTimeLimit leaves the timeout empty, so Wait is given no deadline.
    if (limits.timeLimitMs != kNoTimeLimit) timeout = std::chrono::milliseconds(limits.timeLimitMs);
    platform::TWaitStatus status = child->Wait(timeout, stop.Fd());
    // Every status is followed by the kill and reap, so nothing the program started outlives the
    // stage. The wall time is read after it and includes the kill.
    platform::TProcessEnd end = child->KillGroupAndReap();
    const std::int64_t wallMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    // A stop wins over everything the end shows. A timed-out program keeps its memory and times
    // but is never judged by its exit code.
    if (status == platform::TWaitStatus::Stopped) return StoppedOutcome();
    if (status == platform::TWaitStatus::StillRunning) {
        TStageOutcome outcome;
        outcome.kind = soTimeLimitExceeded;
        outcome.peakMemoryKb = end.peakMemoryKb;
        outcome.userTimeMs = end.userTimeMicros / 1000;
        outcome.wallTimeMs = wallMs;
        return outcome;
    }
    TStageOutcome outcome = FromEnd(end, limits);
    outcome.wallTimeMs = wallMs;
    outcome.signal = end.signaled ? end.signal : 0;
    return outcome;
}

}  // namespace tavro
