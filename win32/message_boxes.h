// The application's message boxes: the error display every escaping exception
// reaches, the warning a run leaves behind, a yes/no question and About.
#pragma once

#include <windows.h>

#include <string>

namespace tavro::win32 {

// The application title: the caption of every box the application shows.
inline constexpr const wchar_t* kApplicationTitle = L"TAVRO Compare";
inline constexpr const wchar_t* kAboutCaption = L"About TAVRO Compare 1.0";

// `message` with a closing period where it needs one, the error icon and OK,
// modal to the active window (or `owner` when none is active).
void ShowErrorBox(HWND owner, const std::string& message);
void ShowWarningBox(HWND owner, const std::string& message);
bool AskYesNo(HWND owner, const std::string& question);
std::wstring AboutText();
void ShowAboutBox(HWND owner);

}  // namespace tavro::win32
