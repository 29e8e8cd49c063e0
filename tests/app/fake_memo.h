// A report box as the window model sees one: it keeps its last cap + 1 lines.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/capped_memo.h"

namespace tavro::app {

// Stands in for the report box by splitting each appended text into screen lines, then trimming
// from the front to cap + 1 lines.
struct TFakeMemo final : TMemoView {
    std::deque<std::string> lines;
    std::size_t cap = 0;
    int clears = 0;
    void Clear() override {
        ++clears;
        lines.clear();
    }
    void Append(const std::vector<std::string>& added) override {
        for (const std::string& text : added) {
            // Only one trailing newline is cut, so "a\n\n" shows as "a" and an empty line.
            std::string shown = text.empty() || text.back() != '\n' ? text : text.substr(0, text.size() - 1);
            std::size_t from = 0, feed;
            while ((feed = shown.find('\n', from)) != std::string::npos) {
                lines.push_back(shown.substr(from, feed - from));
                from = feed + 1;
            }
            lines.push_back(shown.substr(from));
        }
        while (lines.size() > cap + 1) lines.pop_front();
    }
    // Needs at least one line already shown, since front() is used.
    void ReplaceTopLine(const std::string& text) override { lines.front() = text; }
    // Until SetCap is called, cap is 0 and each Append leaves a single line.
    void SetCap(std::size_t c) override { cap = c; }
};

}  // namespace tavro::app
