/*
 * Checks that TCappedMemo, writing through a TFakeMemo, keeps only the newest screen lines under
 * its cap with one top line counting the dropped ones, and that ScreenLineCount counts lines as
 * the screen shows them.
 */
#include <gtest/gtest.h>

#include <deque>

#include "app/capped_memo.h"
#include "tests/app/fake_memo.h"

namespace tavro::app {
namespace {

// Gives one newline-ended text per number, so Numbered(6, 6) is {"6\n"}.
std::vector<std::string> Numbered(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i) + "\n");
    return out;
}

TEST(CappedMemo, KeepsTheLastLinesUnderALineCountingTheDroppedOnes) {
    TFakeMemo view;
    TCappedMemo memo(view, 5);
    memo.Append(Numbered(1, 5));
    EXPECT_EQ(view.lines, (std::deque<std::string>{"1", "2", "3", "4", "5"}));
    memo.Append(Numbered(6, 6));
    // The sixth line pushes "1" out, so the view holds cap + 1 lines: the counting line and the
    // five newest.
    EXPECT_EQ(view.lines, (std::deque<std::string>{"(1 earlier line dropped)", "2", "3", "4", "5", "6"}));
    memo.Append(Numbered(7, 20));
    // Of 20 lines, 15 no longer fit under the cap of 5.
    EXPECT_EQ(view.lines, (std::deque<std::string>{"(15 earlier lines dropped)", "16", "17", "18", "19", "20"}));
    EXPECT_EQ(memo.Dropped(), 15u);
    memo.Clear();
    // Clear restarts the count, so two lines show with no counting line.
    memo.Append(Numbered(1, 2));
    EXPECT_EQ(view.lines, (std::deque<std::string>{"1", "2"}));
}

TEST(CappedMemo, CountsScreenLinesNotCalls) {
    EXPECT_EQ(ScreenLineCount("#1:"), 1u);
    EXPECT_EQ(ScreenLineCount("rule\n"), 1u);
    EXPECT_EQ(ScreenLineCount("a\n\n"), 2u);
    EXPECT_EQ(ScreenLineCount(""), 1u);
    TFakeMemo view;
    TCappedMemo memo(view, 3);
    // "a\nb\n" takes two screen lines and "c\nd" two more, four in all; with a cap of 3 only "a"
    // is dropped.
    memo.Append({"a\nb\n", "c\nd"});
    EXPECT_EQ(view.lines, (std::deque<std::string>{"(1 earlier line dropped)", "b", "c", "d"}));
}

}  // namespace
}  // namespace tavro::app
