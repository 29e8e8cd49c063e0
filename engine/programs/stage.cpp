#include "engine/programs/stage.h"

#include "engine/programs/command_line.h"
#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "engine/platform/stop_event.h"

#include <chrono>

namespace tavro {

namespace {

TStageOutcome CannotStart(std::string reason) {
    TStageOutcome outcome;
    outcome.kind = soCannotStart;
    outcome.reason = std::move(reason);
    return outcome;
}

TStageOutcome CannotRun(std::string reason) {
    TStageOutcome outcome;
    outcome.kind = soCannotRun;
    outcome.reason = std::move(reason);
    return outcome;
}

TStageOutcome StoppedOutcome() {
    TStageOutcome outcome;
    outcome.kind = soStopped;
    return outcome;
}

}  // namespace

TStageOutcome StageOutcomeFromEnd(const platform::TProcessEnd& end, const TStageLimits& limits, bool outputTooLarge) {
    TStageOutcome outcome;
    outcome.userTimeMicros = end.userTimeMicros;
    outcome.peakMemoryKb = end.peakMemoryKb;
    outcome.cause = end.cause;
    outcome.causeInWords = end.causeInWords;
    // Only a normal end shows it in its line; the others keep it for summaries.
    outcome.userTimeMs = end.userTimeMicros / 1000;
    outcome.cpuTimeMs = (end.userTimeMicros + end.systemTimeMicros) / 1000;
    // The CPU limit is decided on the time measured; the system's own CPU
    // limit is only a backstop, set at the next whole second.
    const bool overCpu = limits.cpuTimeLimitMs &&
                         ((end.userTimeMicros + end.systemTimeMicros) > std::int64_t{limits.cpuTimeLimitMs} * 1000 ||
                          end.cause == platform::TEndCause::CpuTimeLimit);
    if (overCpu) {
        outcome.kind = soTimeLimitExceeded;
    } else if (outputTooLarge || (limits.outputLimitBytes && end.cause == platform::TEndCause::FileSizeLimit)) {
        outcome.kind = soOutputLimitExceeded;
    } else if (limits.memoryLimitKb && static_cast<std::uint64_t>(end.peakMemoryKb) > limits.memoryLimitKb) {
        outcome.kind = soMemoryLimitExceeded;
    } else if (end.exitCode != 0) {
        outcome.kind = soRuntimeError;
        outcome.exitCode = end.exitCode;
    } else {
        outcome.kind = soFinished;
    }
    return outcome;
}

TStageOutcome RunStage(TStageKind kind, const std::string& commandLine, const platform::TFileHandle* input,
                       const platform::TFileHandle& output, const TStageLimits& limits,
                       const platform::TStopEvent& stop) {
    if (stop.IsRaised()) return StoppedOutcome();
    platform::TOpenResult in =
        kind != skGenerator && input ? platform::ReopenForReading(*input) : platform::OpenNullDevice(false);
    if (!in.file.IsOpen()) return CannotRun("cannot open the input: " + in.error);
    TParsedCommand command = ParseCommandLine(commandLine);
    if (!command.error.empty()) return CannotStart(command.error);

    platform::TSpawnRequest request;
    request.typedWords = command.argv.size();
    request.typedCommand = commandLine;
    request.argv = std::move(command.argv);
    request.stdinHandle = in.file.Native();
    request.stdoutHandle = output.Native();
    // A program that only maps memory it never touches is not held to the
    // limit, so the address-space cap leaves room and peak memory decides.
    request.addressSpaceBytes = limits.memoryLimitKb ? limits.memoryLimitKb * 1024 * 2 + (64u << 20) : 0;
    // The output limit is judged on the output file's size; the file-size cap
    // is only a backstop against filling the disk, set well above the limit
    // and above the tool's standard error when that is a file, since it
    // applies to every file the program writes.
    request.stackBytes = limits.stackBytes;
    request.cpuSeconds = static_cast<std::uint32_t>((std::uint64_t{limits.cpuTimeLimitMs} + 999) / 1000);
    if (limits.outputLimitBytes)
        request.fileSizeBytes =
            platform::StandardErrorFileSize() + limits.outputLimitBytes * 2 + (std::uint64_t{64} << 20);
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    std::optional<platform::TChildProcess> child = platform::TChildProcess::Spawn(request, error);
    if (!child) return CannotStart(error);
    in.file.Close();

    std::optional<std::chrono::milliseconds> timeout;
    if (limits.timeLimitMs != kNoTimeLimit) timeout = std::chrono::milliseconds(limits.timeLimitMs);
    platform::TWaitStatus status = child->Wait(timeout, stop.Handle());
    const std::string waitError = child->WaitError();
    platform::TProcessEnd end = child->KillGroupAndReap();
    const std::int64_t wallMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    if (status == platform::TWaitStatus::Failed) return CannotRun("waiting for the program: " + waitError);
    if (!end.error.empty()) return CannotRun(end.error);
    if (status == platform::TWaitStatus::Stopped) return StoppedOutcome();
    if (status == platform::TWaitStatus::StillRunning) {
        TStageOutcome outcome;
        outcome.kind = soTimeLimitExceeded;
        outcome.peakMemoryKb = end.peakMemoryKb;
        outcome.userTimeMs = end.userTimeMicros / 1000;
        outcome.userTimeMicros = end.userTimeMicros;
        outcome.cpuTimeMs = (end.userTimeMicros + end.systemTimeMicros) / 1000;
        outcome.wallTimeMs = wallMs;
        return outcome;
    }
    const std::optional<std::uint64_t> size = platform::RegularFileSize(output);
    if (!size) return CannotRun("the output file is no longer a regular file");
    TStageOutcome outcome = StageOutcomeFromEnd(end, limits, limits.outputLimitBytes && *size > limits.outputLimitBytes);
    outcome.wallTimeMs = wallMs;
    return outcome;
}

}  // namespace tavro
