/*
 * Runs one program under test through RunProgram and turns how it ended into a verdict against its
 * limits. RunStage opens the input, parses the command line, binds the streams to files and runs
 * the program. Only a run that Ended has its output file sized afterwards. Ended and OutOfTime
 * runs both go through StageOutcomeOf, which records what was measured first and then picks the
 * verdict.
 */
#include "engine/programs/stage.h"

#include "engine/programs/command_line.h"
#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "engine/platform/stop_event.h"

namespace tavro {

namespace {

TStageOutcome OutcomeOfKind(TOutcomeKind kind, std::string reason = {}) {
    TStageOutcome outcome;
    outcome.kind = kind;
    outcome.reason = std::move(reason);
    return outcome;
}

// What it used, whatever it is judged to be.
TStageOutcome Measured(const TProgramEnd& end) {
    TStageOutcome outcome;
    // Only a normal end shows its user time in its line; the others keep it for summaries.
    outcome.userTimeMicros = end.process.userTimeMicros;
    // User plus system time, truncated to whole milliseconds: 1500 and 999 microseconds give 2499,
    // hence 2 ms.
    outcome.cpuTimeMs = (end.process.userTimeMicros + end.process.systemTimeMicros) / 1000;
    outcome.peakMemoryKb = end.process.peakMemoryKb;
    outcome.wallTimeMs = end.wallTimeMs;
    return outcome;
}

}  // namespace

TStageOutcome StageOutcomeOf(const TProgramEnd& end, const TStageLimits& limits, bool outputTooLarge) {
    TStageOutcome outcome = Measured(end);
    // A run killed at its wall-clock limit is a time-limit verdict whatever else it shows; its
    // cause stays Exited.
    if (end.kind == TProgramEndKind::OutOfTime) {
        outcome.kind = soTimeLimitExceeded;
        return outcome;
    }
    const platform::TProcessEnd& process = end.process;
    outcome.cause = process.cause;
    outcome.causeInWords = process.causeInWords;
    // The CPU limit is judged on the time measured, or on its backstop.
    const bool overCpu = limits.cpuTimeLimitMs && ((process.userTimeMicros + process.systemTimeMicros) >
                                                       std::int64_t{limits.cpuTimeLimitMs} * 1000 ||
                                                   process.cause == platform::TEndCause::CpuTimeLimit);
    // The checks go in a fixed order, so a run over several limits gets the first: CPU time,
    // output, memory, exit code. With a 1000 ms CPU limit, 1000001 microseconds is over it, but
    // exactly 1000000 is not.
    if (overCpu) {
        outcome.kind = soTimeLimitExceeded;
    } else if (outputTooLarge || (limits.outputLimitBytes && process.cause == platform::TEndCause::FileSizeLimit)) {
        outcome.kind = soOutputLimitExceeded;
    } else if (limits.memoryLimitKb && static_cast<std::uint64_t>(process.peakMemoryKb) > limits.memoryLimitKb) {
        outcome.kind = soMemoryLimitExceeded;
    } else if (process.exitCode != 0) {
        outcome.kind = soRuntimeError;
        outcome.exitCode = process.exitCode;
    } else {
        outcome.kind = soFinished;
    }
    return outcome;
}

TStageOutcome RunStage(TStageKind kind, const std::string& commandLine, const platform::TFileHandle* input,
                       const platform::TFileHandle& output, const TStageLimits& limits,
                       const platform::TStopEvent& stop) {
    if (stop.IsRaised()) return OutcomeOfKind(soStopped);
    platform::TOpenResult in =
        kind != skGenerator && input ? platform::ReopenForReading(*input) : platform::OpenNullDevice(false);
    if (!in.file.IsOpen()) return OutcomeOfKind(soCannotRun, "cannot open the input: " + in.error);
    TParsedCommand command = ParseCommandLine(commandLine);
    if (!command.error.empty()) return OutcomeOfKind(soCannotStart, command.error);

    platform::TSpawnRequest request;
    request.typedWords = command.argv.size();
    request.typedCommand = commandLine;
    request.argv = std::move(command.argv);
    request.stdinHandle = in.file.Native();
    request.stdoutHandle = output.Native();
    const TProgramEnd end = RunProgram(std::move(request), limits, stop);
    switch (end.kind) {
    case TProgramEndKind::CannotStart: return OutcomeOfKind(soCannotStart, end.error);
    case TProgramEndKind::CannotRun:
        return OutcomeOfKind(soCannotRun, end.waitFailed ? "waiting for the program: " + end.error : end.error);
    case TProgramEndKind::Stopped: return OutcomeOfKind(soStopped);
    case TProgramEndKind::OutOfTime: return StageOutcomeOf(end, limits, false);
    case TProgramEndKind::Ended: break;
    }
    // The output limit is strict: output of exactly the limit's size passes.
    const std::optional<std::uint64_t> size = platform::RegularFileSize(output);
    if (!size) return OutcomeOfKind(soCannotRun, "the output file is no longer a regular file");
    return StageOutcomeOf(end, limits, limits.outputLimitBytes && *size > limits.outputLimitBytes);
}

}  // namespace tavro
