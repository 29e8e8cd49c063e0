// The options that make a run judge the contestant as contest judges do:
// the stack the three programs get and a CPU-time limit. Shared by tavro and
// the window, so that both read and refuse them alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavro {

// "256" (MB) or "unlimited"; nothing for any other text.
std::optional<std::uint64_t> ParseStackLimitBytes(const std::string& text);

// Why the system will not give that stack here, or "": a limit above the
// hard one cannot be set by an ordinary user. `named` is how the asking
// front end calls the option with its value ("--stack-limit 512").
std::string StackLimitRefusal(std::uint64_t bytes, const std::string& named);

// Judges give a wall clock of a few times the CPU limit, so that only a
// program that waits a long time is stopped by the clock.
inline std::uint64_t WallClockForCpuLimitMs(std::uint32_t cpuMs) { return std::uint64_t{cpuMs} * 2; }

}  // namespace tavro
