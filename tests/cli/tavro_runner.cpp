/*
 * Starts the tavro binary, or any other request, as a child process in the runner's temporary
 * folder and collects what it wrote. Input comes from the null device, standard output goes to
 * out.txt unless the caller passes its own handle, and standard error goes to err.txt. Start
 * builds the argument list (wrapper first, then the binary, then the arguments). Spawn wires up
 * the handles and the environment. Finish waits for the child, kills its process group and reads
 * both files back. Run chains Start and Finish, and checks the JSON lines when --json was passed.
 */
#include "tests/cli/tavro_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "engine/platform/files.h"

namespace tavro::test {

namespace {

// Turns an open error into an exception that names the path, so a spawn never goes ahead without
// its output file.
platform::TFileHandle CreateOrThrow(const std::string& path) {
    platform::TOpenResult opened = platform::CreateForWriting(path);
    if (!opened.error.empty()) throw std::runtime_error(path + ": " + opened.error);
    return std::move(opened.file);
}

}  // namespace

platform::TChildProcess TTavroRunner::Spawn(platform::TSpawnRequest request, platform::TNativeHandle stdoutHandle,
                                            bool appendStderr) const {
    platform::TOpenResult null = platform::OpenNullDevice(false);
    if (!null.error.empty()) throw std::runtime_error("null device: " + null.error);
    platform::TFileHandle out;
    if (stdoutHandle == platform::kNoHandle) {
        // out keeps the file open across the spawn below; it is closed when Spawn returns, after
        // the child has its handle.
        out = CreateOrThrow(dir_ / "out.txt");
        stdoutHandle = out.Native();
    }
    // Appending: the earlier text written back, so the program goes on after it.
    const std::string earlier = appendStderr && PathExists(dir_ / "err.txt") ? ReadFile(dir_ / "err.txt") : "";
    // Creating err.txt empties it, which is why any earlier text had to be read before this line.
    platform::TFileHandle err = CreateOrThrow(dir_ / "err.txt");
    if (!platform::WriteAll(err.Native(), earlier.data(), earlier.size()))
        throw std::runtime_error("cannot write err.txt");
    request.stdinHandle = null.file.Native();
    request.stdoutHandle = stdoutHandle;
    request.stderrHandle = err.Native();
    request.workingDirectory = dir_.Path();
    // The build cache goes to the test's folder, never the user's home.
    std::vector<std::string> environment{"XDG_CACHE_HOME=" + (dir_ / "cache")};
    // Order of entries: the cache folder first, then the runner-wide settings, then this start's
    // own.
    environment.insert(environment.end(), environment_.begin(), environment_.end());
    environment.insert(environment.end(), request.environment.begin(), request.environment.end());
    request.environment = std::move(environment);
    std::string error;
    auto child = platform::TChildProcess::Spawn(request, error);
    if (!child) throw std::runtime_error(request.argv[0] + ": " + error);
    return std::move(*child);
}

platform::TChildProcess TTavroRunner::Start(const std::vector<std::string>& args, const TStartOptions& how) const {
    platform::TSpawnRequest request;
    request.argv = how.wrapper;
    request.argv.push_back(TAVRO_CLI);
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    request.environment = how.env;
    return Spawn(std::move(request), how.stdoutHandle, how.appendStderr);
}

TCliResult TTavroRunner::Finish(platform::TChildProcess& child) const {
    // Waits with no time limit, then kills whatever is left of the child's process group; the exit
    // code comes from that reap.
    child.Wait(std::nullopt, platform::kNoHandle);
    std::uint32_t code = child.KillGroupAndReap().exitCode;
    return {code, ReadFile(dir_ / "out.txt"), ReadFile(dir_ / "err.txt")};
}

TCliResult TTavroRunner::Run(const std::vector<std::string>& args) const {
    platform::TChildProcess child = Start(args);
    TCliResult result = Finish(child);
    // Whatever a test looks for in it, --json output must be JSON, line by line.
    if (std::find(args.begin(), args.end(), "--json") != args.end()) ExpectJsonLines(result.out);
    return result;
}

void ExpectJsonLines(const std::string& out) {
    std::istringstream lines(out);
    std::size_t number = 0;
    // Lines are counted from 1. An empty line fails to parse and is reported as a failure.
    for (std::string line; std::getline(lines, line);) {
        ++number;
        try {
            // The library's parser is strict: it refuses ill-formed UTF-8 too.
            EXPECT_TRUE(nlohmann::json::parse(line).is_object()) << "line " << number << ": " << line;
        } catch (const nlohmann::json::exception& error) {
            ADD_FAILURE() << "line " << number << " is no JSON (" << error.what() << "): " << line;
        }
    }
}

std::string WithoutTimes(const std::string& report) {
    // Only a number of milliseconds after ": " and before a period changes, so "took: 123ms."
    // becomes "took: #ms.".
    return std::regex_replace(report, std::regex(R"(: \d+ms\.)"), ": #ms.");
}

std::size_t CountLines(const std::string& text) {
    // Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace tavro::test
