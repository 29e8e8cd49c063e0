// The fixture of the tests of tavro's basics.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/process.h"
#include "tests/cli/tavro_runner.h"

namespace tavro {

// Each test gets its own runner, whose Dir() is the working folder. Args fixes the generator
// printing "1 2" and sum as the standard, so only the contestant and extra options vary.
class TavroCliTest : public ::testing::Test {
protected:
    platform::TChildProcess Start(const std::vector<std::string>& args) { return tavro.Start(args); }
    test::TCliResult Run(const std::vector<std::string>& args) { return tavro.Run(args); }
    std::vector<std::string> Args(const std::string& contestant, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {
            "--gen", test::Fixture("print_args") + " 1 2", "--std", test::Fixture("sum"), "--sol", contestant};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    test::TTavroRunner tavro;
    // Bound to tavro's folder, so it must stay declared after tavro, since members are initialised
    // in declaration order.
    const test::TTempDir& dir = tavro.Dir();
};

}  // namespace tavro
