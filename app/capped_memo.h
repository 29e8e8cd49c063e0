// Memo1 with a cap: it keeps the last lines of a long run, and its first line
// then says how many earlier ones were dropped, so that a long run cannot end
// by exhausting memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavro::app {

inline constexpr std::size_t kMemoLineCap = 100000;

// The report box as the model writes to it.
class TMemoView {
public:
    virtual ~TMemoView() = default;
    virtual void Clear() = 0;
    // Report lines as the engine gives them (a trailing line feed ends the
    // line). The view keeps only its last `cap + 1` screen lines, dropping
    // from the top.
    virtual void Append(const std::vector<std::string>& lines) = 0;
    virtual void ReplaceTopLine(const std::string& text) = 0;
    virtual void SetCap(std::size_t cap) = 0;
};

// "(1234 earlier lines dropped)"
std::string DroppedLinesText(std::uint64_t count, const char* which = "earlier ");

// How many lines a report line takes on screen.
std::size_t ScreenLineCount(const std::string& text);

class TCappedMemo {
public:
    explicit TCappedMemo(TMemoView& view, std::size_t cap = kMemoLineCap);
    void SetCap(std::size_t cap);
    void Clear();
    void Append(const std::vector<std::string>& lines);
    std::uint64_t Dropped() const { return total_ > cap_ ? total_ - cap_ : 0; }

private:
    TMemoView& view_;
    std::size_t cap_;
    std::uint64_t total_ = 0;  // screen lines since the last Clear
};

}  // namespace tavro::app
