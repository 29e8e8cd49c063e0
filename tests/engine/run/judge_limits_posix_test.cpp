// The refusal under a finite hard stack limit, set in a child of the test so
// that the test's own limit stays as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <iostream>

#include "engine/run/judge_limits.h"

namespace tavro {
namespace {

void UnderHardLimitOf64Mb(std::uint64_t bytes, const std::string& expected) {
    const rlim_t limit = rlim_t{64} << 20;
    rlimit lowered{limit, limit};
    if (setrlimit(RLIMIT_STACK, &lowered) != 0) std::_Exit(2);
    const std::string refusal = StackLimitRefusal(bytes, "--stack-limit N");
    if (refusal != expected) {
        std::cerr << "got '" << refusal << "'";
        std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(StackLimitRefusalDeathTest, AboveAFiniteHardLimitNamesTheOptionAndTheLimit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(UnderHardLimitOf64Mb(std::uint64_t{64} << 20, ""), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        UnderHardLimitOf64Mb((std::uint64_t{64} << 20) + 1,
                             "--stack-limit N: the system allows at most 64 MB here (the hard limit, ulimit -Hs)"),
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tavro
