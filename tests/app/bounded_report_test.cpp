/*
 * Checks how TBoundedReport keeps rows. With a cap of a few lines it keeps the last lines, every
 * line of a failing round and the round still going on, with a "(N lines dropped)" row wherever
 * lines were left out. Rows flattens the report for comparison, and AddRound adds a three-line
 * round and ends it.
 */
#include <gtest/gtest.h>

#include "app/bounded_report.h"

namespace tavro::app {
namespace {

std::vector<std::string> Rows(const TBoundedReport& report) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < report.RowCount(); ++i) rows.push_back(report.Row(i));
    return rows;
}

// A round of three lines: "rN a", "rN b", "rN c".
void AddRound(TBoundedReport& report, std::uint32_t round, bool failed) {
    for (const char* part : {" a\n", " b\n", " c"}) report.AddLine("r" + std::to_string(round) + part);
    report.EndRound(round, failed);
}

TEST(BoundedReport, KeepsTheLastLinesAndEveryFailingBlockWithCountsBetween) {
    TBoundedReport report(4);
    for (std::uint32_t round = 1; round <= 6; ++round) AddRound(report, round, round == 2);
    report.AddLine("after\n");
    // Of the 19 lines added, round 1's three and the nine of rounds 3 to 5 are dropped, 12 in all.
    // Round 2 failed and stays whole, and the four-line tail holds r6's three lines and "after".
    EXPECT_EQ(Rows(report), (std::vector<std::string>{"(3 lines dropped)", "r2 a", "r2 b", "r2 c", "(9 lines dropped)",
                                                      "r6 a", "r6 b", "r6 c", "after"}));
    EXPECT_EQ(report.Dropped(), 12u);
    // Row 0 is the first count row, so round 2 starts at row 1 and round 6 at row 5, after the
    // second count row.
    EXPECT_EQ(report.RowOfRound(2), 1u);
    EXPECT_EQ(report.BlockOf(2), (std::vector<std::string>{"r2 a", "r2 b", "r2 c"}));
    EXPECT_FALSE(report.RowOfRound(4));  // dropped
    EXPECT_EQ(report.RowOfRound(6), 5u);
    report.Clear();
    EXPECT_EQ(report.RowCount(), 0u);
    EXPECT_FALSE(report.RowOfRound(2));
}

TEST(BoundedReport, AFailingBlockHalfOutOfTheTailIsStillOneBlock) {
    TBoundedReport report(4);
    AddRound(report, 1, true);
    AddRound(report, 2, false);
    AddRound(report, 3, false);  // r1 a, r1 b, r1 c have left the tail by now
    AddRound(report, 4, true);
    report.AddLine("x\n");
    report.AddLine("y\n");  // r4 a leaves the tail, r4 b and r4 c stay in it
    EXPECT_EQ(report.BlockOf(1), (std::vector<std::string>{"r1 a", "r1 b", "r1 c"}));
    EXPECT_EQ(report.BlockOf(4), (std::vector<std::string>{"r4 a", "r4 b", "r4 c"}));
    // r4 a has left the four-line tail but stays as part of round 4's failing block, with no count
    // row between it and r4 b.
    EXPECT_EQ(Rows(report), (std::vector<std::string>{"r1 a", "r1 b", "r1 c", "(6 lines dropped)", "r4 a", "r4 b",
                                                      "r4 c", "x", "y"}));
}

TEST(BoundedReport, TheRoundGoingOnIsNeverDropped) {
    TBoundedReport report(2);
    for (int i = 0; i < 5; ++i) report.AddLine("line " + std::to_string(i) + "\n");
    EXPECT_EQ(report.RowCount(), 5u);  // it may still fail
    report.EndRound(1, true);
    AddRound(report, 2, false);
    EXPECT_EQ(report.BlockOf(1).size(), 5u);
    EXPECT_EQ(Rows(report).back(), "r2 c");
}

}  // namespace
}  // namespace tavro::app
