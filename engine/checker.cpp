#include "engine/checker.h"

#include "engine/command_line.h"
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

std::string FirstLine(const std::string& path) {
    platform::TOpenResult in = platform::OpenForReading(path);
    if (!in.file.IsOpen()) return {};
    char buffer[512];
    long n = platform::ReadSome(in.file.Fd(), buffer, sizeof buffer);
    std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    std::size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

TCheckerResult FromExit(const platform::TProcessEnd& end) {
    TCheckerResult result;
    if (end.signaled) return Failure("killed by signal " + std::to_string(end.signal));
    if (end.exitCode == 0) result.verdict = TCheckerVerdict::Accepted;
    else if (end.exitCode == 1 || end.exitCode == 2) result.verdict = TCheckerVerdict::Wrong;
    else result.failure = "exit code " + std::to_string(end.exitCode);
    return result;
}

}  // namespace

TCheckerResult RunChecker(const std::string& commandLine, const TCheckerFiles& files,
                          const platform::TStopEvent& stop) {
    TParsedCommand command = SplitCommandWords(commandLine);
    if (!command.error.empty()) return Failure("cannot start (" + command.error + ")");
    command.argv.insert(command.argv.end(), {files.input, files.output, files.answer});

    platform::TOpenResult null = platform::OpenForReading("/dev/null");
    platform::TOpenResult nullOut = platform::CreateForWriting("/dev/null");
    platform::TOpenResult err = platform::CreateForWriting(files.stderrCapture);
    if (!null.file.IsOpen() || !nullOut.file.IsOpen() || !err.file.IsOpen())
        return Failure("cannot start (" + files.stderrCapture + ": " + err.error + ")");

    platform::TSpawnRequest request;
    request.argv = std::move(command.argv);
    request.stdinFd = null.file.Fd();
    request.stdoutFd = nullOut.file.Fd();
    request.stderrFd = err.file.Fd();
    std::string error;
    auto child = platform::TChildProcess::Spawn(request, error);
    if (!child) return Failure("cannot start (" + error + ")");
    err.file.Close();
    platform::TWaitStatus status = child->Wait(std::nullopt, stop.Fd());
    platform::TProcessEnd end = child->KillGroupAndReap();
    if (status == platform::TWaitStatus::Stopped) {
        TCheckerResult stopped;
        stopped.verdict = TCheckerVerdict::Stopped;
        return stopped;
    }
    TCheckerResult result = FromExit(end);
    result.firstStderrLine = FirstLine(files.stderrCapture);
    return result;
}

}  // namespace tavro
