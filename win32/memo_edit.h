// Memo1 as the report box the window model writes to: a read-only multi-line
// EDIT. Each report line becomes one line of text (the box may wrap it on
// screen); past the cap the oldest lines leave the top.
#pragma once

#include <windows.h>

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "app/capped_memo.h"

namespace tavro::win32 {

// A report line as the box shows it: without its trailing line feed, and
// with CR LF between the lines of a line that holds several.
std::wstring ScreenText(const std::string& line);

class TMemoEdit final : public app::TMemoView {
public:
    // The cap may be set before the box exists.
    TMemoEdit() = default;
    // Takes the box as it is: its text counts as lines already shown.
    void Attach(HWND edit);

    void Clear() override;
    void Append(const std::vector<std::string>& lines) override;
    void ReplaceTopLine(const std::string& text) override;
    void SetCap(std::size_t cap) override;

private:
    void Replace(std::size_t from, std::size_t to, const std::wstring& text);

    HWND edit_ = nullptr;
    std::size_t cap_ = 0;
    // How many UTF-16 units each line takes, its CR LF not counted: the box
    // counts wrapped lines, these count the lines as written.
    std::deque<std::size_t> lengths_;
};

}  // namespace tavro::win32
