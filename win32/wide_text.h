// The model's UTF-8 and the window's UTF-16.
#pragma once

#include <string>

namespace tavro::win32 {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& utf16);

}  // namespace tavro::win32
