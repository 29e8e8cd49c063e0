/*
 * Asks for one line of text in the modal dialog IDD_PROMPT, or hands the question to an installed
 * modal answer when there is one. AskText bundles the title, question, starting text and an empty
 * answer in a TPrompt on its stack and passes its address through DialogBoxParamW. PromptProc
 * stores that address in the dialog's DWLP_USER slot on WM_INITDIALOG and fills the controls. On
 * OK it copies the edit's text into the answer before ending the dialog, and AskText returns that
 * answer only when the dialog ended with IDOK.
 */
#include "win32/text_prompt.h"

#include <vector>

#include "win32/modal_answers.h"
#include "win32/resource_ids.h"

namespace tavro::win32 {

namespace {
// The references point at AskText's arguments, which outlive the modal dialog that reads them.
struct TPrompt {
    const std::wstring& title;
    const std::wstring& question;
    const std::wstring& initial;
    std::wstring answer;
};

INT_PTR CALLBACK PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Before WM_INITDIALOG the slot is still empty, so that case takes the pointer from lParam
    // instead.
    auto* prompt = reinterpret_cast<TPrompt*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        prompt = reinterpret_cast<TPrompt*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        SetWindowTextW(dialog, prompt->title.c_str());
        SetDlgItemTextW(dialog, IDC_PROMPT_LABEL, prompt->question.c_str());
        SetDlgItemTextW(dialog, IDC_PROMPT_TEXT, prompt->initial.c_str());
        // Selecting the whole starting text lets the first keystroke replace it.
        SendDlgItemMessageW(dialog, IDC_PROMPT_TEXT, EM_SETSEL, 0, -1);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            HWND edit = GetDlgItem(dialog, IDC_PROMPT_TEXT);
            // One extra slot for the terminator; an empty edit gives a one-element buffer and an
            // empty answer.
            std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
            GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
            prompt->answer = text.data();
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
}  // namespace

std::optional<std::wstring> AskText(HWND owner, const std::wstring& title, const std::wstring& question,
                                    const std::wstring& initial) {
    if (const TModalAnswer* answer = InstalledModalAnswer()) {
        TModalRequest request;
        request.kind = TModalKind::Prompt;
        request.owner = owner;
        request.caption = title;
        request.text = question;
        request.initial = initial;
        return (*answer)(request);
    }
    TPrompt prompt{title, question, initial, {}};
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PROMPT), owner, PromptProc,
                                           reinterpret_cast<LPARAM>(&prompt));
    // IDCANCEL, Escape, closing the box and a failed DialogBoxParamW (-1) all give no answer.
    if (result != IDOK) return std::nullopt;
    return prompt.answer;
}

}  // namespace tavro::win32
