/*
 * Runs the Windows common file dialogs and the folder browser, or hands a prepared request to an
 * installed modal answer instead. TFileDialog::Execute uses fileName_ both as the starting name
 * and, once confirmed, as the result. AskFolder returns the chosen folder's path, or nothing when
 * cancelled.
 */
#include "win32/file_dialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <vector>

#include "win32/modal_answers.h"

namespace tavro::win32 {

namespace {
// Long paths and a typed name with room to spare.
constexpr DWORD kNameChars = 32768;

// Once the browser is initialised, selects the starting folder passed as lParam, a path because
// wParam is TRUE; nothing happens when no folder was given.
int CALLBACK StartInFolder(HWND dialog, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED && data) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}
}  // namespace

bool TFileDialog::Execute(HWND owner) {
    std::vector<wchar_t> name(kNameChars, L'\0');
    // At most kNameChars - 1 characters are copied, so the buffer stays null-terminated and a
    // longer name is cut.
    fileName_.copy(name.data(), kNameChars - 1);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kind_ == dkOpen ? kProgramFilter : kResultFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = kNameChars;
    // The component's defaults only: no existence check, no overwrite
    // question, the current folder left to the dialog.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (kind_ == dkSave) dialog.lpstrDefExt = L"txt";

    bool confirmed;
    if (const TModalAnswer* answer = InstalledModalAnswer()) {
        TModalRequest request;
        request.kind = kind_ == dkOpen ? TModalKind::OpenFile : TModalKind::SaveFile;
        request.owner = owner;
        request.initial = fileName_;
        // The answer also sees the filled OPENFILENAMEW, with its filter and flags.
        request.file = &dialog;
        const std::optional<std::wstring> chosen = (*answer)(request);
        // An empty answer counts as cancelled, just as nullopt does.
        confirmed = chosen && !chosen->empty();
        if (confirmed) {
            name.assign(kNameChars, L'\0');
            chosen->copy(name.data(), kNameChars - 1);
        }
    } else {
        confirmed = kind_ == dkOpen ? GetOpenFileNameW(&dialog) : GetSaveFileNameW(&dialog);
    }
    // An empty name also counts as cancelled, and fileName_ is then left unchanged.
    if (!confirmed || name[0] == L'\0') return false;
    fileName_ = name.data();
    return true;
}

std::optional<std::wstring> AskFolder(HWND owner, const std::wstring& title, const std::wstring& initial) {
    if (const TModalAnswer* answer = InstalledModalAnswer()) {
        TModalRequest request;
        request.kind = TModalKind::Folder;
        request.owner = owner;
        request.caption = title;
        request.initial = initial;
        return (*answer)(request);
    }
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    browse.lpfn = StartInFolder;
    // 0 tells StartInFolder there is no folder to select; the path pointer stays valid because the
    // browse call returns only after the dialog closes.
    browse.lParam = initial.empty() ? 0 : reinterpret_cast<LPARAM>(initial.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    if (!chosen) return std::nullopt;
    std::vector<wchar_t> path(kNameChars, L'\0');
    const bool named = SHGetPathFromIDListEx(chosen, path.data(), kNameChars, GPFIDL_DEFAULT);
    // The shell's ID list is freed whether or not a path was obtained from it.
    CoTaskMemFree(chosen);
    if (!named || path[0] == L'\0') return std::nullopt;
    return std::wstring(path.data());
}

}  // namespace tavro::win32
