// MainMenu1: File (Reset to Defaults, Exit), Help (About) and, after them,
// Run with the hunting options; and how its items show their state.
#pragma once

#include <windows.h>

#include <string>

namespace tavro::win32 {

struct TMainMenu {
    HMENU bar = nullptr;
    HMENU file = nullptr;  // File1
    HMENU help = nullptr;  // About1
    HMENU run = nullptr;   // Run1
};

// Made once; the window that takes it frees it.
TMainMenu CreateMainMenu();

// An item's caption as the menu shows it, "&" included.
std::wstring MenuText(HMENU menu, UINT id);
bool IsChecked(HMENU menu, UINT id);
// A ticked item that holds a value shows it after its caption: "&Checker… (check.exe)".
void ShowItem(HMENU menu, UINT id, const std::wstring& caption, bool ticked, const std::wstring& value = {});
void Tick(HMENU menu, UINT id, bool ticked);
void Enable(HMENU menu, UINT id, bool enabled);

}  // namespace tavro::win32
