#include "tests/cli/tavro_runner.h"

#include <algorithm>
#include <regex>
#include <stdexcept>

#include "engine/platform/files.h"

namespace tavro::test {

namespace {

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

platform::TChildProcess StartShell(const std::string& command, int stdoutHandle = -1) {
    platform::TOpenResult null = platform::OpenForReading("/dev/null");
    platform::TSpawnRequest request;
    request.argv = {"/bin/sh", "-c", command};
    request.stdinHandle = null.file.Native();
    request.stdoutHandle = stdoutHandle >= 0 ? stdoutHandle : null.file.Native();
    std::string error;
    auto child = platform::TChildProcess::Spawn(request, error);
    if (!child) throw std::runtime_error(error);
    return std::move(*child);
}

}  // namespace

platform::TChildProcess TTavroRunner::Start(const std::vector<std::string>& args, const TStartOptions& how) const {
    std::string command = "exec";
    for (const std::string& setting : how.env) command += " env " + Quote(setting);
    for (const std::string& w : how.wrapper) command += " " + Quote(w);
    command += " " + Quote(TAVRO_CLI);
    for (const std::string& a : args) command += " " + Quote(a);
    if (how.stdoutHandle < 0) command += " >out.txt";
    command += how.appendStderr ? " 2>>err.txt" : " 2>err.txt";
    return StartShell(ShellPrefix() + command, how.stdoutHandle);
}

std::string TTavroRunner::ShellPrefix() const {
    // The build cache goes to the test's folder, never the user's home.
    std::string prefix = "cd " + Quote(dir_.Path()) + " && export XDG_CACHE_HOME=" + Quote(dir_ / "cache");
    for (const std::string& assignment : environment_) prefix += " " + assignment;
    return prefix + " && ";
}

TCliResult TTavroRunner::RunShell(const std::string& commandLine) const {
    platform::TChildProcess child = StartShell(ShellPrefix() + commandLine + " >out.txt 2>err.txt");
    return Finish(child);
}

TCliResult TTavroRunner::Finish(platform::TChildProcess& child) const {
    child.Wait(std::nullopt, -1);
    std::uint32_t code = child.KillGroupAndReap().exitCode;
    return {code, ReadFile(dir_ / "out.txt"), ReadFile(dir_ / "err.txt")};
}

TCliResult TTavroRunner::Run(const std::vector<std::string>& args) const {
    platform::TChildProcess child = Start(args);
    return Finish(child);
}

std::string WithoutTimes(const std::string& report) {
    return std::regex_replace(report, std::regex(R"(: \d+ms\.)"), ": #ms.");
}

std::size_t CountLines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace tavro::test
