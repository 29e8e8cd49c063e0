/*
 * Runs a contest checker as a child process, with the input, output and answer paths appended to
 * its words, its standard input and output on the null device and its standard error on a pipe.
 * The wait is bounded by the time limit and the stop event. The child's group is killed and reaped
 * whatever the wait returned, and only then is the status turned into a TCheckerResult.
 */
#include "engine/checker.h"

#include "engine/command_line.h"
#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "engine/platform/stop_event.h"

namespace tavro {

namespace {

// Leaves the verdict at its default, Failed.
TCheckerResult Failure(std::string why) {
    TCheckerResult result;
    result.failure = std::move(why);
    return result;
}

std::string FirstLine(const std::string& text) {
    // Cuts at whichever of CR or LF comes first; text with neither is returned whole.
    std::size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

TCheckerResult FromExit(const platform::TProcessEnd& end) {
    TCheckerResult result;
    if (end.signaled) return Failure("killed by signal " + std::to_string(end.signal));
    // Exit 3, for example, keeps the Failed verdict with failure "exit code 3".
    if (end.exitCode == 0) result.verdict = TCheckerVerdict::Accepted;
    else if (end.exitCode == 1 || end.exitCode == 2) result.verdict = TCheckerVerdict::Wrong;
    else result.failure = "exit code " + std::to_string(end.exitCode);
    return result;
}

}  // namespace

TCheckerResult RunChecker(const std::string& commandLine, const TCheckerFiles& files, std::uint32_t timeLimitMs,
                          const platform::TStopEvent& stop) {
    TParsedCommand command = SplitCommandWords(commandLine);
    if (!command.error.empty()) return Failure("cannot start (" + command.error + ")");
    command.argv.insert(command.argv.end(), {files.input, files.output, files.answer});

    platform::TOpenResult null = platform::OpenNullDevice(false);
    platform::TOpenResult nullOut = platform::OpenNullDevice(true);
    if (!null.file.IsOpen() || !nullOut.file.IsOpen()) return Failure("cannot start (null device: " + null.error + ")");
    // Its standard error through a pipe the wait drains, keeping the start only.
    platform::TFileHandle errRead, errWrite;
    std::string pipeError = platform::CreatePipe(errRead, errWrite);
    if (!pipeError.empty()) return Failure("cannot start (" + pipeError + ")");

    platform::TSpawnRequest request;
    request.argv = std::move(command.argv);
    request.stdinFd = null.file.Fd();
    request.stdoutFd = nullOut.file.Fd();
    request.stderrFd = errWrite.Fd();
    std::string error;
    auto child = platform::TChildProcess::Spawn(request, error);
    if (!child) return Failure("cannot start (" + error + ")");
    // The parent's copy of the write end is closed so the drained pipe can reach end of file once
    // the checker side closes.
    errWrite.Close();
    platform::TOutputDrain drain;
    drain.fd = errRead.Fd();
    platform::TWaitStatus status = child->Wait(std::chrono::milliseconds(timeLimitMs), stop.Fd(), &drain);
    // Read before KillGroupAndReap, which follows for every status so that a stopped or late
    // checker leaves no process behind.
    const std::string waitError = child->WaitError();
    platform::TProcessEnd end = child->KillGroupAndReap();
    // Stop is checked first, so it wins over a wait or reap error.
    if (status == platform::TWaitStatus::Stopped) {
        TCheckerResult stopped;
        stopped.verdict = TCheckerVerdict::Stopped;
        return stopped;
    }
    // A failed wait or reap sets cannotRun, which stops the whole run rather than judging this
    // round.
    if (status == platform::TWaitStatus::Failed || !end.error.empty()) {
        TCheckerResult failed = Failure("cannot run (" + (waitError.empty() ? end.error : waitError) + ")");
        failed.cannotRun = true;
        return failed;
    }
    if (status == platform::TWaitStatus::StillRunning) {
        TCheckerResult late = Failure("it ran past its time limit of " + std::to_string(timeLimitMs) + " ms");
        // Only the first line of the drained standard error is reported, even for a timeout.
        late.firstStderrLine = FirstLine(drain.text);
        return late;
    }
    TCheckerResult result = FromExit(end);
    result.exitCode = end.exitCode;
    result.firstStderrLine = FirstLine(drain.text);
    return result;
}

}  // namespace tavro
