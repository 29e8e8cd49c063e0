// The Run menu's checks of a value typed into its items, once for both
// windows and for remembered settings: a value one of them refuses, the other
// refuses too. Each gives the value or throws std::runtime_error in the
// menu's words ("''inf'' is not a number of at least 0"), or EConvertError
// for a text that is no integer where one is asked for.
#pragma once

#include <cstdint>
#include <string>

namespace tavro::app {

// Compare Numbers Within: a number from 0 up to (not including) 1e300.
double FloatEpsFromText(const std::string& text);
// Shrink Failing Input: whole seconds, 1 to kMaxShrinkTimeSeconds.
std::uint32_t ShrinkSecondsFromText(const std::string& text);
// CPU Time Limit: whole milliseconds, 1 to kMaxCpuTimeLimitMs.
std::uint32_t CpuTimeLimitFromText(const std::string& text);
// Memory Limit and Output Limit: megabytes above 0, as "Time Limitation" reads numbers.
std::uint64_t MegabytesFromText(const std::string& text);
// Stack Limit: megabytes from 1 to 1048576, or "unlimited"; given back trimmed.
std::string StackLimitFromText(const std::string& text);
// The generator's and standard program's time limits: any number "Time
// Limitation" takes, a negative one wrapping round as it does there.
std::uint32_t TimeLimitFromText(const std::string& text);

}  // namespace tavro::app
