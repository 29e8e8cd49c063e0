/*
 * Keeps a run's report as a tail of recent lines with frozen rows in front of it. Lines join the
 * tail in the open group, and EndRound stamps that group with its round and whether to keep it.
 * DropOverCap then moves closed lines off the tail's front: kept ones into frozen_, with
 * frozenBlocks_ marking where each round starts, and the rest into the gap count. Row, RowOfRound
 * and BlockOf all read the same order: frozen rows, one gap row while gap_ is above 0, then the
 * tail.
 */
#include "app/bounded_report.h"

#include "app/capped_memo.h"

namespace tavro::app {

namespace {
std::string Shown(const std::string& text) {
    // Only one trailing line feed goes: "a\n\n" is shown as "a\n".
    if (!text.empty() && text.back() == '\n') return text.substr(0, text.size() - 1);
    return text;
}
}  // namespace

TBoundedReport::TBoundedReport(std::size_t cap) : cap_(cap) {}

void TBoundedReport::Clear() {
    frozen_.clear();
    frozenBlocks_.clear();
    gap_ = dropped_ = 0;
    tail_.clear();
    ++openGroup_;
    // A view compares this to tell a new report from rows added to the old one.
    ++generation_;
}

void TBoundedReport::AddLine(const std::string& text) {
    tail_.push_back({Shown(text), openGroup_, 0, false});
    DropOverCap();
}

void TBoundedReport::EndRound(std::uint32_t round, bool keep) {
    // Groups only grow, so the open group's lines sit together at the tail's back, and the walk
    // stops at the first line of an earlier group.
    for (auto it = tail_.rbegin(); it != tail_.rend() && it->group == openGroup_; ++it) {
        it->round = round;
        it->keep = keep;
    }
    ++openGroup_;
    DropOverCap();
}

void TBoundedReport::DropOverCap() {
    // The open round's lines wait until it is known whether they are kept.
    while (tail_.size() > cap_ && tail_.front().group != openGroup_) {
        TLine& line = tail_.front();
        if (line.keep) {
            // Dropped lines become a frozen count row only once a kept line follows them; until
            // then they show as the gap row.
            if (gap_ > 0) frozen_.push_back({0, DroppedLinesText(gap_, "")});
            gap_ = 0;
            // A new block entry is made only when this line's round differs from the last block's.
            if (frozenBlocks_.empty() || frozenBlocks_.back().first != line.round)
                frozenBlocks_.emplace_back(line.round, frozen_.size());
            frozen_.push_back({line.round, std::move(line.text)});
        } else {
            ++gap_;
            ++dropped_;
        }
        tail_.pop_front();
    }
}

std::size_t TBoundedReport::RowCount() const { return frozen_.size() + (gap_ > 0 ? 1 : 0) + tail_.size(); }

std::string TBoundedReport::Row(std::size_t row) const {
    if (row < frozen_.size()) return frozen_[row].text;
    row -= frozen_.size();
    if (gap_ > 0) {
        if (row == 0) return DroppedLinesText(gap_, "");
        --row;
    }
    return row < tail_.size() ? tail_[row].text : std::string();
}

std::optional<std::size_t> TBoundedReport::RowOfRound(std::uint32_t round) const {
    for (const auto& [r, row] : frozenBlocks_)
        if (r == round) return row;
    const std::size_t tailStart = frozen_.size() + (gap_ > 0 ? 1 : 0);
    for (std::size_t i = 0; i < tail_.size(); ++i)
        if (tail_[i].round == round && tail_[i].group != openGroup_) return tailStart + i;
    return std::nullopt;
}

std::vector<std::string> TBoundedReport::BlockOf(std::uint32_t round) const {
    std::vector<std::string> block;
    const auto first = RowOfRound(round);
    if (!first) return block;
    std::size_t row = *first;
    for (; row < frozen_.size() && frozen_[row].round == round; ++row) block.push_back(frozen_[row].text);
    if (row < frozen_.size()) return block;  // the next frozen row belongs to something else
    // Lines leave the tail in order, so lines dropped after the block's frozen rows mean none of
    // its lines are left in the tail.
    if (row == frozen_.size() && !block.empty() && gap_ > 0) return block;
    // A block found in the tail starts at its row less the frozen and gap rows; a block that ran
    // past the frozen rows goes on at the tail's front.
    std::size_t i = block.empty() ? row - frozen_.size() - (gap_ > 0 ? 1 : 0) : 0;
    for (; i < tail_.size() && tail_[i].round == round && tail_[i].group != openGroup_; ++i)
        block.push_back(tail_[i].text);
    return block;
}

}  // namespace tavro::app
