// The system's own handle on an open file, pipe or event, as the platform
// layer hands it around: a file descriptor on POSIX systems, a HANDLE on
// Windows. Code outside the platform layer only passes it on.
#pragma once

#include <cstdint>

namespace tavro::platform {

using TNativeHandle = std::intptr_t;
// No handle: -1 is neither a valid descriptor nor a handle anyone opens.
inline constexpr TNativeHandle kNoHandle = -1;

}  // namespace tavro::platform
