/*
 * Counts the screen lines of every appended report line and, once the count passes the cap, has
 * the view swap its top line for a count of the dropped lines. The view trims itself to the last
 * cap + 1 lines.
 */
#include "app/capped_memo.h"

#include <algorithm>

namespace tavro::app {

std::string DroppedLinesText(std::uint64_t count, const char* which) {
    return "(" + std::to_string(count) + " " + which + (count == 1 ? "line dropped)" : "lines dropped)");
}

std::size_t ScreenLineCount(const std::string& text) {
    const std::size_t feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    // A trailing feed ends the line rather than starting one: "a\nb" and "a\nb\n" both take 2, and
    // "" takes 1.
    return !text.empty() && text.back() == '\n' ? feeds : feeds + 1;
}

// The cap is at least 1.
TCappedMemo::TCappedMemo(TMemoView& view, std::size_t cap) : view_(view), cap_(std::max<std::size_t>(cap, 1)) {
    view_.SetCap(cap_);
}

void TCappedMemo::SetCap(std::size_t cap) {
    cap_ = std::max<std::size_t>(cap, 1);
    view_.SetCap(cap_);
}

void TCappedMemo::Clear() {
    total_ = 0;
    view_.Clear();
}

void TCappedMemo::Append(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    for (const std::string& line : lines) total_ += ScreenLineCount(line);
    view_.Append(lines);
    // The view holds the last cap + 1 lines: the first of them gives way to the count.
    if (total_ > cap_) view_.ReplaceTopLine(DroppedLinesText(total_ - cap_));
}

}  // namespace tavro::app
