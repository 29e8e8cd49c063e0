/*
 * Keeps Memo1's text and a list of its line lengths in step, so that lines can be added at the
 * end, cut from the top and the top line rewritten by character offsets alone. Attach must come
 * first: it sets the box and counts what the box already holds. Append adds one block at the end,
 * then removes whole lines from the front once more than cap_ + 1 are held. ReplaceTopLine
 * rewrites the first line in place. Every offset used comes from lengths_, so the list must match
 * the box's text exactly.
 */
#include "win32/memo_edit.h"

#include "win32/wide_text.h"

namespace tavro::win32 {

// The trailing line feed goes first; for example "a\r\nb\n" becomes "a\r\nb" and "a\nb" also
// becomes "a\r\nb".
std::wstring ScreenText(const std::string& line) {
    std::string_view text = line;
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::wstring wide = Wide(std::string(text));
    std::wstring screen;
    screen.reserve(wide.size());
    // Every CR is dropped and a CR is put back before each LF, so both LF and CR LF line ends come
    // out as one CR LF.
    for (wchar_t c : wide) {
        if (c == L'\r') continue;
        if (c == L'\n') screen += L'\r';
        screen += c;
    }
    return screen;
}

void TMemoEdit::Attach(HWND edit) {
    edit_ = edit;
    lengths_.clear();
    // The box's own limit (30,000 units by default) would stop a long run's report.
    SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
    // Memo1 starts with its hint: those lines count like any others.
    const int length = GetWindowTextLengthW(edit_);
    // The buffer has one extra unit for the null that GetWindowTextW writes; the resize then drops
    // it.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(edit_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    if (text.empty()) return;
    std::size_t start = 0;
    // The text is split at CR LF, so "ab\r\nc" gives lengths 2 and 1. The last piece is pushed
    // even when it is empty, so text ending in CR LF counts an empty last line.
    for (std::size_t at; (at = text.find(L"\r\n", start)) != std::wstring::npos; start = at + 2)
        lengths_.push_back(at - start);
    lengths_.push_back(text.size() - start);
}

void TMemoEdit::Replace(std::size_t from, std::size_t to, const std::wstring& text) {
    SendMessageW(edit_, EM_SETSEL, from, to);
    SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void TMemoEdit::Clear() {
    SetWindowTextW(edit_, L"");
    lengths_.clear();
}

void TMemoEdit::Append(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    std::wstring block;
    for (const std::string& line : lines) {
        std::wstring screen = ScreenText(line);
        // No separator goes before the first line written into an empty box; after that, each line
        // is joined by CR LF, which lengths_ never counts.
        if (!lengths_.empty()) block += L"\r\n";
        block += screen;
        // A line of several lines counts as each of them.
        std::size_t start = 0;
        for (std::size_t at; (at = screen.find(L"\r\n", start)) != std::wstring::npos; start = at + 2)
            lengths_.push_back(at - start);
        lengths_.push_back(screen.size() - start);
    }
    // The block goes in at the box's real end, measured from the box and not summed from lengths_.
    const auto end = static_cast<std::size_t>(GetWindowTextLengthW(edit_));
    Replace(end, end, block);
    std::size_t drop = 0;
    // A cap of 0 means no trimming. Each dropped line frees its length plus 2 for its CR LF. With
    // a cap of 2 and lines of 3, 5, 4 and 6 units, one line goes and drop is 5.
    while (cap_ > 0 && lengths_.size() > cap_ + 1) {
        drop += lengths_.front() + 2;
        lengths_.pop_front();
    }
    // A single replace removes the text of all the dropped lines at once.
    if (drop > 0) Replace(0, drop, L"");
    // The newest line in view, as a box that is being written to keeps it.
    const auto length = GetWindowTextLengthW(edit_);
    SendMessageW(edit_, EM_SETSEL, length, length);
    SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
}

void TMemoEdit::ReplaceTopLine(const std::string& text) {
    if (lengths_.empty()) return;
    const std::wstring screen = ScreenText(text);
    // Only the first line's units are replaced and its CR LF stays; the stored length is updated
    // so that later trims cut at the right offset.
    Replace(0, lengths_.front(), screen);
    lengths_.front() = screen.size();
    const auto length = GetWindowTextLengthW(edit_);
    SendMessageW(edit_, EM_SETSEL, length, length);
}

void TMemoEdit::SetCap(std::size_t cap) { cap_ = cap; }

}  // namespace tavro::win32
