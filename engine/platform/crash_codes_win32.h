// For the Windows sources of the platform layer only: the exit codes that say
// a program died of an exception, in words, for saying how it ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavro::platform {

// For an exit code that is an exception's code (NTSTATUS error severity, or
// one of the few warning-severity exceptions that end a program unhandled):
// "access violation (0xC0000005)", "heap corruption (0xC0000374; a write past
// an array or a double free?)" with the usual cause where there is one; "exception 0xC0000123" for a code without words
// here. Nothing for an ordinary exit code.
std::optional<std::string> CrashInWords(std::uint32_t exitCode);

}  // namespace tavro::platform
