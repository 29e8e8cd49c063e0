// The Report window's report of the current run: the last lines of the run,
// like Memo1, and besides them every line of every round that failed, however
// long ago. Dropped stretches show as one row saying how many lines they held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tavro::app {

class TBoundedReport {
public:
    explicit TBoundedReport(std::size_t cap);

    void SetCap(std::size_t cap) { cap_ = cap; }
    void Clear();
    // A line of the round going on (or of none, after the last round).
    void AddLine(const std::string& text);
    // Closes the lines added since the last EndRound as the block of `round`;
    // with `keep` they stay however many lines come after.
    void EndRound(std::uint32_t round, bool keep);

    std::size_t RowCount() const;
    // The row as shown: a report line without its trailing line feed, or a
    // count of dropped lines.
    std::string Row(std::size_t row) const;
    // The first row of that round's block, while it is shown.
    std::optional<std::size_t> RowOfRound(std::uint32_t round) const;
    // The rows of that round's block.
    std::vector<std::string> BlockOf(std::uint32_t round) const;
    std::uint64_t Dropped() const { return dropped_; }
    // The rows before the last lines: kept lines and counts of dropped ones,
    // then, while lines have been dropped since, the row counting them.
    std::size_t FrozenRows() const { return frozen_.size(); }
    bool HasGapRow() const { return gap_ > 0; }
    // Changes with every Clear, so that a view can tell new rows from a new report.
    std::uint64_t Generation() const { return generation_; }

private:
    struct TLine {
        std::string text;
        std::uint64_t group;  // one per round, in order
        std::uint32_t round;  // 0 until the round has ended
        bool keep;
    };
    void DropOverCap();

    std::size_t cap_;
    // Rows that left the tail: kept lines and counts of dropped ones.
    struct TFrozenRow {
        std::uint32_t round;  // 0 for a count
        std::string text;
    };
    std::vector<TFrozenRow> frozen_;
    std::vector<std::pair<std::uint32_t, std::size_t>> frozenBlocks_;  // round, first row
    std::uint64_t gap_ = 0;                                            // lines dropped since the last frozen row
    std::uint64_t dropped_ = 0;
    std::deque<TLine> tail_;
    std::uint64_t openGroup_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace tavro::app
