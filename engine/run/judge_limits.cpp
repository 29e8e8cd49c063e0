/*
 * Reads a stack-limit option into bytes and checks it against the system's hard stack limit.
 */
#include "engine/run/judge_limits.h"

#include <charconv>

#include "engine/platform/process.h"

namespace tavro {

std::optional<std::uint64_t> ParseStackLimitBytes(const std::string& text) {
    if (text == "unlimited") return platform::kUnlimitedStack;
    std::uint64_t mb = 0;
    // Digits only, so signs, spaces and units are refused; "256" gives 256 << 20 = 268435456
    // bytes, while "0" and anything above 1048576 MB give nothing.
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mb);
    // Up to 1 TB, which no machine gives a stack, so the bytes never overflow.
    if (!digitsOnly || error != std::errc() || end != text.data() + text.size() || mb == 0 || mb > (1u << 20))
        return std::nullopt;
    return mb << 20;
}

std::string StackLimitRefusal(std::uint64_t bytes, const std::string& named) {
    const std::uint64_t ceiling = platform::StackLimitCeiling();
    if (ceiling == platform::kUnlimitedStack || bytes <= ceiling) return {};
    // The ceiling is shown in whole MB, rounded down.
    return named + ": the system allows at most " + std::to_string(ceiling >> 20) +
           " MB here (the hard limit, ulimit -Hs)";
}

}  // namespace tavro
