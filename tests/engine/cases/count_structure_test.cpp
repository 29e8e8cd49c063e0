#include "engine/cases/count_structure.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

struct TCase {
    const char* input;
    std::vector<std::size_t> removedLines;
    const char* counted;  // what is left with the counts lowered; "" : no count changes
};

TEST(CountStructureTest, RemovingLinesLowersTheCountsOfTheirSection) {
    const TCase cases[] = {
        // n, then n lines.
        {"3\n5\n6\n7\n", {2}, "2\n5\n7\n"},
        // n m, then m edges: the last number counts the rest.
        {"4 3\n1 2\n2 3\n3 4\n", {1, 3}, "4 1\n2 3\n"},
        // t, then t cases of "k" and k numbers: whole cases go.
        {"3\n2\n5 6\n1\n-3\n1\n7\n", {3, 4}, "2\n2\n5 6\n1\n7\n"},
        // The same when the last case's k equals the lines left after it.
        {"2\n3\n1 2 3\n1\n5\n", {1, 2}, "1\n1\n5\n"},
        // n, then n numbers on a line: gone with its line.
        {"3\n1 2 3\n", {1}, "0\n"},
        // No count: nothing to lower.
        {"a b\nc\n", {1}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.input);
        const TTextLines lines = SplitLines(c.input);
        std::optional<TTextLines> left = WithoutLinesCounted(lines, FindCounters(lines), c.removedLines);
        EXPECT_EQ(left ? JoinLines(*left) : "", c.counted);
    }
}

TEST(CountStructureTest, ATestCountIsFoundOverCasesOfTheirOwnShape) {
    const TTextLines lines = SplitLines("3\n2\n5 6\n1\n-3\n3\n7 8 9\n");
    const std::vector<TCounter> found = FindCounters(lines);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].of, TCountOf::Records);
    EXPECT_EQ(found[0].recordStarts, (std::vector<std::size_t>{1, 3, 5}));
    // Each case's k counts the numbers of its next line, and is no value to make smaller.
    EXPECT_TRUE(IsCounter(found, 3, 0));
    EXPECT_FALSE(IsCounter(found, 4, 0));
}

TEST(CountStructureTest, RemovingTokensOrCharactersLowersWhatCountsThem) {
    TTextLines lines = SplitLines("4\n1 2 3 4\n");
    std::optional<TTextLines> left = WithTokensCounted(lines, FindCounters(lines), 1, {1, 3});
    ASSERT_TRUE(left);
    EXPECT_EQ(JoinLines(*left), "2\n2 4\n");
    lines = SplitLines("3 7 8 9\n");
    left = WithTokensCounted(lines, FindCounters(lines), 0, {0, 2});
    ASSERT_TRUE(left);
    EXPECT_EQ(JoinLines(*left), "1 8\n");
    lines = SplitLines("5\nabcde\n");
    left = WithCharsCounted(lines, FindCounters(lines), 1, "ae");
    ASSERT_TRUE(left);
    EXPECT_EQ(JoinLines(*left), "2\nae\n");
}

TEST(CountStructureTest, NumbersAreReadOnlyAsTyped) {
    EXPECT_EQ(PlainInteger("-12"), -12);
    EXPECT_EQ(PlainInteger("0"), 0);
    for (const char* no : {"007", "1e5", "12a", "", "-", "99999999999999999999"}) EXPECT_FALSE(PlainInteger(no)) << no;
}

}  // namespace
}  // namespace tavro
