/*
 * Describes a Windows exit code in words. It searches a fixed table of known exception codes, some
 * of which carry a hint. An unknown code of error severity gets a generic label, and any other
 * code gets nothing.
 */
#include "engine/platform/crash_codes_win32.h"

#include <cstdio>

namespace tavro::platform {

namespace {

// Entries given only two values keep hint as nullptr, so only the entries that name a hint add
// one.
struct TCrashCode {
    std::uint32_t code;
    const char* words;
    const char* hint = nullptr;  // the usual cause in a contest program
};

// The ones a contest program meets; the rest are named by their number.
constexpr TCrashCode kCrashCodes[] = {
    {0xC0000005, "access violation"},
    {0xC00000FD, "stack overflow"},
    {0xC0000094, "integer division by zero"},
    {0xC0000095, "integer overflow"},
    {0xC000008C, "array bounds exceeded"},
    {0xC000008E, "floating-point division by zero"},
    {0xC0000090, "invalid floating-point operation"},
    {0xC0000091, "floating-point overflow"},
    {0xC0000093, "floating-point underflow"},
    {0xC000001D, "illegal instruction"},
    {0xC0000096, "privileged instruction"},
    {0xC0000006, "in-page error"},
    {0xC0000017, "out of memory"},
    {0xC0000374, "heap corruption", "a write past an array or a double free?"},
    {0xC0000409, "stack buffer overrun or fast fail", "a write past a local array?"},
    {0xC000013A, "ended by Ctrl+C or Ctrl+Break"},
    {0xC0000135, "a DLL it needs was not found"},
    {0xC0000139, "an entry point in a DLL was not found"},
    {0xC0000142, "a DLL failed to initialise"},
    {0xC000007B, "not a valid program for this system"},
    {0xE06D7363, "uncaught C++ exception"},
    // Warning severity, yet fatal when nothing handles them.
    {0x80000002, "misaligned data access"},
    {0x80000003, "breakpoint"},
    {0x80000004, "single step"},
};

}  // namespace

std::optional<std::string> CrashInWords(std::uint32_t exitCode) {
    char number[16];
    // Padded to eight uppercase hexadecimal digits, so the number always shows in the same form.
    std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(exitCode));
    for (const TCrashCode& known : kCrashCodes)
        if (known.code == exitCode)
            return std::string(known.words) + " (" + number + (known.hint ? std::string("; ") + known.hint : "") + ")";
    // Codes from 0xC0000000 up have NTSTATUS error severity, so an unknown one still reads as an
    // exception; lower unknown codes, ordinary exit statuses among them, give nothing.
    if (exitCode >= 0xC0000000u) return std::string("exception ") + number;
    return std::nullopt;
}

}  // namespace tavro::platform
