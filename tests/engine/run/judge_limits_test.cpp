/*
 * Tests three helpers. ParseStackLimitBytes accepts only plain decimal digits, read as whole
 * megabytes from 1 to 1048576, or the exact word unlimited. Signs, spaces, suffixes, hex, zero,
 * mixed case and numbers past 64 bits all give nullopt. StackLimitRefusal returns an empty text
 * for sizes within the hard limit. WallClockForCpuLimitMs doubles the CPU limit.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "engine/platform/process.h"
#include "engine/run/judge_limits.h"

namespace tavro {
namespace {

TEST(ParseStackLimitBytes, TakesWholeMegabytesOrUnlimitedAndNothingElse) {
    const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
        {"1", std::uint64_t{1} << 20},
        {"256", std::uint64_t{256} << 20},
        {"0256", std::uint64_t{256} << 20},
        {"1048576", std::uint64_t{1} << 40},  // the largest: a terabyte
        {"unlimited", platform::kUnlimitedStack},
        {"1048577", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+8", std::nullopt},
        {" 8", std::nullopt},
        {"8 ", std::nullopt},
        {"8M", std::nullopt},
        {"0x10", std::nullopt},
        {"Unlimited", std::nullopt},
        {"99999999999999999999999", std::nullopt},  // past 64 bits
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(ParseStackLimitBytes(text), bytes) << "'" << text << "'";
}

TEST(StackLimitRefusal, NothingWithinTheHardLimit) {
    const std::uint64_t ceiling = platform::StackLimitCeiling();
    EXPECT_EQ(StackLimitRefusal(std::uint64_t{1} << 20, "--stack-limit 1"), "");
    if (ceiling != platform::kUnlimitedStack) {
        // A size equal to a finite ceiling is still allowed.
        EXPECT_EQ(StackLimitRefusal(ceiling, "--stack-limit x"), "");
    }
}

TEST(WallClockForCpuLimitMs, IsTwiceTheCpuLimitWithoutOverflow) {
    EXPECT_EQ(WallClockForCpuLimitMs(1), 2u);
    EXPECT_EQ(WallClockForCpuLimitMs(1500), 3000u);
    // 2 × 4294967295 = 8589934590 does not fit in uint32, so the result must come back in a wider
    // type.
    EXPECT_EQ(WallClockForCpuLimitMs(std::numeric_limits<std::uint32_t>::max()), 8589934590u);
}

}  // namespace
}  // namespace tavro
