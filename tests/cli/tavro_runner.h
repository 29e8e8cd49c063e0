// Runs the real tavro binary in a test's own folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/native_handle.h"
#include "engine/platform/process.h"
#include "tests/support/test_support.h"

namespace tavro::test {

struct TCliResult {
    std::uint32_t exitCode;
    std::string out, err;
};

// How tavro is started, beyond its arguments.
struct TStartOptions {
    std::vector<std::string> wrapper;                            // a program tavro is started through
    std::vector<std::string> env;                                // NAME=VALUE settings
    platform::TNativeHandle stdoutHandle = platform::kNoHandle;  // else out.txt in the folder
    bool appendStderr = false;                                   // to err.txt as it is, instead of emptying it
};

class TTavroRunner {
public:
    // Starts tavro in the folder with stdout and stderr going to files there.
    platform::TChildProcess Start(const std::vector<std::string>& args, const TStartOptions& how = {}) const;
    TCliResult Run(const std::vector<std::string>& args) const;
    TCliResult Finish(platform::TChildProcess& child) const;
    // A command line, such as one tavro printed, run in the folder by the
    // system's shell (sh, or cmd.exe on Windows).
    TCliResult RunShell(const std::string& commandLine) const;
    // Variables set for every tavro started from now on ("NAME=value").
    void SetEnvironment(std::vector<std::string> assignments) { environment_ = std::move(assignments); }

    const TTempDir& Dir() const { return dir_; }

private:
    // Starts the request in the folder, with the settings added, no input,
    // and standard error into err.txt.
    platform::TChildProcess Spawn(platform::TSpawnRequest request, platform::TNativeHandle stdoutHandle,
                                  bool appendStderr) const;

    TTempDir dir_;
    std::vector<std::string> environment_;
};

// Report lines with their user times replaced by "#ms", for comparing runs.
std::string WithoutTimes(const std::string& report);
std::size_t CountLines(const std::string& text);
// Fails the test unless every line of `out` is a JSON object, parsed strictly.
void ExpectJsonLines(const std::string& out);

}  // namespace tavro::test
