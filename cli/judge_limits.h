// The options that make a run judge the contestant as contest judges do:
// the stack the three programs get and a CPU-time limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavro::cli {

// "256" (MB) or "unlimited"; nothing for any other text.
std::optional<std::uint64_t> ParseStackLimitBytes(const std::string& text);

// Why the system will not give that stack here, or "": a limit above the
// hard one cannot be set by an ordinary user.
std::string StackLimitRefusal(std::uint64_t bytes, const std::string& text);

}  // namespace tavro::cli
