// A one-line question with OK and Cancel, from the resource script: how the
// Run menu asks for a command line, a number or a limit.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tavro::win32 {

// The text as typed on OK; nothing on Cancel.
std::optional<std::wstring> AskText(HWND owner, const std::wstring& title, const std::wstring& question,
                                    const std::wstring& initial);

}  // namespace tavro::win32
