// For the Windows sources of the platform layer only: the engine's UTF-8
// text and the system's UTF-16 at the boundary between them.
#pragma once

#include <string>

namespace tavro::platform {

// Invalid UTF-8 becomes U+FFFD, as the system's own conversion has it.
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

// The system's message for an error code (GetLastError), without the
// trailing line break; "error N" when the system has none.
std::string SystemMessage(unsigned long code);

}  // namespace tavro::platform
