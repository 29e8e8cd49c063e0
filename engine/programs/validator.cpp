#include "engine/programs/validator.h"

#include "engine/programs/command_line.h"
#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "engine/platform/stop_event.h"
#include "engine/report/report_lines.h"

namespace tavro {

namespace {

TValidation Failure(std::string why) {
    TValidation result;
    result.failure = std::move(why);
    return result;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace

TValidation ValidateInput(const std::string& commandLine, const platform::TFileHandle& input,
                          std::uint32_t timeLimitMs, const platform::TStopEvent& stop) {
    if (stop.IsRaised()) return {TValidity::Stopped, {}, {}};
    TParsedCommand command = ParseCommandLine(commandLine);
    if (!command.error.empty()) return Failure("cannot start (" + command.error + ")");
    // The very file the generator wrote, whatever has become of its name.
    platform::TOpenResult in = platform::ReopenForReading(input);
    if (!in.file.IsOpen()) return {TValidity::CannotRun, {}, "cannot open the input: " + in.error};
    platform::TOpenResult nullOut = platform::OpenNullDevice(true);
    if (!nullOut.file.IsOpen()) return Failure("cannot start (null device: " + nullOut.error + ")");
    platform::TFileHandle errRead, errWrite;
    std::string pipeError = platform::CreatePipe(errRead, errWrite);
    if (!pipeError.empty()) return Failure("cannot start (" + pipeError + ")");

    platform::TSpawnRequest request;
    request.typedWords = command.argv.size();
    request.typedCommand = commandLine;
    request.argv = std::move(command.argv);
    request.stdinHandle = in.file.Native();
    request.stdoutHandle = nullOut.file.Native();
    request.stderrHandle = errWrite.Native();
    std::string error;
    auto child = platform::TChildProcess::Spawn(request, error);
    if (!child) return Failure("cannot start (" + error + ")");
    errWrite.Close();
    in.file.Close();
    platform::TOutputDrain drain;
    drain.pipe = errRead.Native();
    platform::TWaitStatus status =
        child->Wait(timeLimitMs == kNoTimeLimit ? std::nullopt
                                                : std::optional(std::chrono::milliseconds(timeLimitMs)),
                    stop.Handle(), &drain);
    const std::string waitError = child->WaitError();
    platform::TProcessEnd end = child->KillGroupAndReap();
    if (status == platform::TWaitStatus::Stopped) return {TValidity::Stopped, {}, {}};
    if (status == platform::TWaitStatus::Failed || !end.error.empty())
        return {TValidity::CannotRun, {}, "the validator: " + (waitError.empty() ? end.error : waitError)};
    TValidation result;
    result.firstLine = FirstLine(drain.text);
    if (status == platform::TWaitStatus::StillRunning) {
        result.failure = "it ran past its time limit of " + std::to_string(timeLimitMs) + " ms";
    } else if (end.cause != platform::TEndCause::Exited) {
        result.failure = end.causeInWords;
    } else {
        result.validity = end.exitCode == 0 ? TValidity::Valid : TValidity::Invalid;
        if (result.validity == TValidity::Invalid && result.firstLine.empty())
            result.failure = "exit code " + std::to_string(end.exitCode);
    }
    return result;
}

std::string RefusedInputInWords(const TRoundResult& r) {
    if (r.verdict == TVerdict::ValidatorFailed)
        return "the validator failed (" + r.validatorFailure + "), so the input's validity is unknown";
    const std::string what = r.inputFile.empty() ? "the generator wrote an invalid input"
                                                 : "the input file " + r.inputFile + " is invalid";
    // A validator that gave no reason still gave its exit code.
    if (r.validatorMessage.empty()) return what + " (the validator said no more than " + r.validatorFailure + ")";
    return what + ": " + r.validatorMessage;
}

std::vector<std::string> RefusedInputLines(const TRoundResult& r) {
    const char* why = r.verdict == TVerdict::ValidatorFailed ? "the validator failed" : "invalid input";
    std::vector<std::string> lines;
    for (TStageKind kind : {skStandard, skContestant})
        lines.push_back(std::string("Executing ") + StageTitle(kind) + ": Not run (" + why + ").\n");
    lines.push_back("Compare result: No verdict: " + RefusedInputInWords(r) + ".\n");
    return lines;
}

}  // namespace tavro
