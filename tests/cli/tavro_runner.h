// Runs the real tavro binary in a test's own folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/process.h"
#include "tests/support/test_support.h"

namespace tavro::test {

struct TCliResult {
    std::uint32_t exitCode;
    std::string out, err;
};

class TTavroRunner {
public:
    // Starts tavro in the folder with stdout and stderr going to files there.
    platform::TChildProcess Start(const std::vector<std::string>& args) const;
    TCliResult Run(const std::vector<std::string>& args) const;
    TCliResult Finish(platform::TChildProcess& child) const;

    const TTempDir& Dir() const { return dir_; }

private:
    TTempDir dir_;
};

// Report lines with their user times replaced by "#ms", for comparing runs.
std::string WithoutTimes(const std::string& report);
std::size_t CountLines(const std::string& text);

}  // namespace tavro::test
