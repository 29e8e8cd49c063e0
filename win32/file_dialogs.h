// OpenDialog1 and SaveDialog1: the system's file dialogs with the designed
// filters, each remembering the name it last returned with OK; and the
// folder chooser of "Keep Failing Rounds…".
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tavro::win32 {

class TFileDialog {
public:
    enum TKind { dkOpen, dkSave };
    explicit TFileDialog(TKind kind) : kind_(kind) {}

    // True when the user confirmed a file; FileName() is then its full path.
    bool Execute(HWND owner);
    const std::wstring& FileName() const { return fileName_; }

private:
    TKind kind_;
    std::wstring fileName_;
};

// Filters as the system takes them: pairs of description and pattern, each
// ended by a null, the list by a second one.
inline constexpr wchar_t kProgramFilter[] = L"Executable Program(exe)\0*.exe\0";
inline constexpr wchar_t kResultFilter[] = L"Result File(txt)\0*.txt\0";

std::optional<std::wstring> AskFolder(HWND owner, const std::wstring& title, const std::wstring& initial);

}  // namespace tavro::win32
