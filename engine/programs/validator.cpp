/*
 * Runs the validator on the round's input, with its standard output discarded and the start of its
 * standard error kept, and maps how it ended to a validity. Exit code 0 means valid and any other
 * exit code invalid. An end by a signal or a backstop only sets the failure text, leaving the
 * validity at TValidation's default. A start failure or a timeout is Failed, while failures of the
 * tool itself are CannotRun. RefusedInputInWords and RefusedInputLines word a round whose input
 * was refused.
 */
#include "engine/programs/validator.h"

#include "engine/programs/command_line.h"
#include "engine/programs/program_run.h"
#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "engine/platform/stop_event.h"
#include "engine/report/report_lines.h"

namespace tavro {

TValidation ValidateInput(const std::string& commandLine, const platform::TFileHandle& input, std::uint32_t timeLimitMs,
                          const platform::TStopEvent& stop) {
    if (stop.IsRaised()) return {TValidity::Stopped, {}, {}};
    TParsedCommand command = ParseCommandLine(commandLine);
    // A command line that does not parse is the validator's failure, not the tool's.
    if (!command.error.empty()) return {TValidity::Failed, {}, "cannot start (" + command.error + ")"};
    // The very file the generator wrote, whatever has become of its name.
    platform::TOpenResult in = platform::ReopenForReading(input);
    // Failing to reopen the input is the tool's own failure, so it gives no verdict on the
    // validator.
    if (!in.file.IsOpen()) return {TValidity::CannotRun, {}, "cannot open the input: " + in.error};
    platform::TOpenResult nullOut = platform::OpenNullDevice(true);
    if (!nullOut.file.IsOpen()) return {TValidity::Failed, {}, "cannot start (null device: " + nullOut.error + ")"};

    platform::TSpawnRequest request;
    request.typedWords = command.argv.size();
    request.typedCommand = commandLine;
    request.argv = std::move(command.argv);
    request.stdinHandle = in.file.Native();
    request.stdoutHandle = nullOut.file.Native();
    TStageLimits limits;
    limits.timeLimitMs = timeLimitMs;
    // Only a wall-clock limit is set; memory, CPU time, output and stack keep the zero defaults
    // that mean none.
    const TProgramEnd end = RunProgram(std::move(request), limits, stop, TStderr::KeepStart);
    switch (end.kind) {
    case TProgramEndKind::CannotStart: return {TValidity::Failed, {}, "cannot start (" + end.error + ")"};
    case TProgramEndKind::CannotRun: return {TValidity::CannotRun, {}, "the validator: " + end.error};
    case TProgramEndKind::Stopped: return {TValidity::Stopped, {}, {}};
    case TProgramEndKind::OutOfTime:
        return {TValidity::Failed, FirstLineOf(end.stderrStart), PastTimeLimitInWords(timeLimitMs)};
    case TProgramEndKind::Ended: break;
    }
    TValidation result;
    result.firstLine = FirstLineOf(end.stderrStart);
    if (end.process.cause != platform::TEndCause::Exited) {
        result.failure = end.process.causeInWords;
    } else {
        result.validity = end.process.exitCode == 0 ? TValidity::Valid : TValidity::Invalid;
        // An invalid verdict with no message falls back to the exit code, which
        // RefusedInputInWords then quotes, e.g. "exit code 3".
        if (result.validity == TValidity::Invalid && result.firstLine.empty())
            result.failure = "exit code " + std::to_string(end.process.exitCode);
    }
    return result;
}

std::string RefusedInputInWords(const TRoundResult& r) {
    if (r.verdict == TVerdict::ValidatorFailed)
        return "the validator failed (" + r.validatorFailure + "), so the input's validity is unknown";
    // An empty input file name means the input came from the generator.
    const std::string what =
        r.inputFile.empty() ? "the generator wrote an invalid input" : "the input file " + r.inputFile + " is invalid";
    // A validator that gave no reason still gave its exit code.
    if (r.validatorMessage.empty()) return what + " (the validator said no more than " + r.validatorFailure + ")";
    return what + ": " + r.validatorMessage;
}

std::vector<std::string> RefusedInputLines(const TRoundResult& r) {
    const char* why = r.verdict == TVerdict::ValidatorFailed ? "the validator failed" : "invalid input";
    std::vector<std::string> lines;
    // Both stages are reported as not run, the standard program first and then the contestant.
    for (TStageKind kind : {skStandard, skContestant})
        lines.push_back(std::string("Executing ") + StageTitle(kind) + ": Not run (" + why + ").\n");
    lines.push_back("Compare result: No verdict: " + RefusedInputInWords(r) + ".\n");
    return lines;
}

}  // namespace tavro
