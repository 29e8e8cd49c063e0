#include "engine/programs/checker.h"

#include "engine/programs/command_line.h"
#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "engine/platform/stop_event.h"

namespace tavro {

namespace {

TCheckerResult Failure(std::string why) {
    TCheckerResult result;
    result.failure = std::move(why);
    return result;
}

// "points 0.5 message" gives "0.5"; testlib's "points points_info=…" gives none.
std::string PointsScore(const std::string& firstLine) {
    if (firstLine.rfind("points ", 0) != 0) return {};
    const std::size_t start = firstLine.find_first_not_of(' ', 7);
    if (start == std::string::npos) return {};
    const std::string word = firstLine.substr(start, firstLine.find(' ', start) - start);
    return word.find_first_not_of("0123456789.-+eE") == std::string::npos ? word : std::string();
}

}  // namespace

std::string FirstStderrLine(const std::string& text) {
    std::size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

TCheckerResult JudgeResultFromExit(const platform::TProcessEnd& end, const std::string& firstLine,
                                   const std::string& role) {
    TCheckerResult result;
    result.firstStderrLine = firstLine;
    if (end.cause != platform::TEndCause::Exited) {
        result.failure = end.causeInWords;
        return result;
    }
    switch (end.exitCode) {
    case 0: result.verdict = TCheckerVerdict::Accepted; break;
    case 1:
        result.verdict = TCheckerVerdict::Wrong;
        result.rejection = "wrong answer";
        break;
    case 2:
        result.verdict = TCheckerVerdict::Wrong;
        result.rejection = "presentation error";
        break;
    case 7:
        result.verdict = TCheckerVerdict::Partial;
        result.score = PointsScore(firstLine);
        break;
    case 3: result.failure = "exit code 3, the " + role + "'s own failure"; break;
    default: result.failure = "exit code " + std::to_string(end.exitCode); break;
    }
    return result;
}

TCheckerResult RunChecker(const std::string& commandLine, const TCheckerFiles& files, std::uint32_t timeLimitMs,
                          const platform::TStopEvent& stop) {
    TParsedCommand command = SplitCommandWords(commandLine);
    if (!command.error.empty()) return Failure("cannot start (" + command.error + ")");
    const std::size_t typedWords = command.argv.size();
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
    request.typedCommand = commandLine;
    request.typedWords = typedWords;
    request.stdinHandle = null.file.Native();
    request.stdoutHandle = nullOut.file.Native();
    request.stderrHandle = errWrite.Native();
    std::string error;
    auto child = platform::TChildProcess::Spawn(request, error);
    if (!child) return Failure("cannot start (" + error + ")");
    errWrite.Close();
    platform::TOutputDrain drain;
    drain.pipe = errRead.Native();
    platform::TWaitStatus status = child->Wait(std::chrono::milliseconds(timeLimitMs), stop.Handle(), &drain);
    const std::string waitError = child->WaitError();
    platform::TProcessEnd end = child->KillGroupAndReap();
    if (status == platform::TWaitStatus::Stopped) {
        TCheckerResult stopped;
        stopped.verdict = TCheckerVerdict::Stopped;
        return stopped;
    }
    if (status == platform::TWaitStatus::Failed || !end.error.empty()) {
        TCheckerResult failed = Failure("cannot run (" + (waitError.empty() ? end.error : waitError) + ")");
        failed.cannotRun = true;
        return failed;
    }
    if (status == platform::TWaitStatus::StillRunning) {
        TCheckerResult late = Failure("it ran past its time limit of " + std::to_string(timeLimitMs) + " ms");
        late.firstStderrLine = FirstStderrLine(drain.text);
        return late;
    }
    return JudgeResultFromExit(end, FirstStderrLine(drain.text), "checker");
}

}  // namespace tavro
