/*
 * Shows every application message box through one helper, which hands the request to an installed
 * test answer when there is one and calls MessageBoxW otherwise. Each public function sets the
 * caption, the icon and the buttons; only AskYesNo reads the result.
 */
#include "win32/message_boxes.h"

#include "engine/text/convert.h"
#include "win32/modal_answers.h"
#include "win32/wide_text.h"

namespace tavro::win32 {

namespace {
// The answer the box gave: IDOK, IDYES, IDNO.
int Box(HWND owner, const std::wstring& caption, const std::wstring& text, UINT flags) {
    // With a test answer installed, any value counts as Yes and none as No; a box without Yes and
    // No buttons always reports IDOK.
    if (const TModalAnswer* answer = InstalledModalAnswer()) {
        TModalRequest request;
        request.kind = TModalKind::MessageBox;
        request.owner = owner;
        request.caption = caption;
        request.text = text;
        request.boxFlags = flags;
        const bool yes = (*answer)(request).has_value();
        return (flags & MB_TYPEMASK) == MB_YESNO ? (yes ? IDYES : IDNO) : IDOK;
    }
    return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
}
}  // namespace

void ShowErrorBox(HWND owner, const std::string& message) {
    // Owning the box by the active window keeps it above any dialog that is open at the time.
    HWND active = GetActiveWindow();
    Box(active ? active : owner, kApplicationTitle, Wide(WithClosingPeriod(message)), MB_OK | MB_ICONERROR);
}

void ShowWarningBox(HWND owner, const std::string& message) {
    Box(owner, kApplicationTitle, Wide(message), MB_OK | MB_ICONWARNING);
}

bool AskYesNo(HWND owner, const std::string& question) {
    return Box(owner, kApplicationTitle, Wide(question), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::wstring AboutText() {
    return L"TAVRO Compare 1.0\n"
           L"Designed and written by the TAVRO Compare authors.\n"
           L"Copyright (c) 2026 the TAVRO Compare authors.\n"
           L"Free software under the MIT License; see the LICENSE file.";
}

void ShowAboutBox(HWND owner) { Box(owner, kAboutCaption, AboutText(), MB_OK | MB_ICONINFORMATION); }

}  // namespace tavro::win32
