/*
 * Checks three helpers of the value shrinker on their own, with no shared state: TSizeWalk, which
 * hands out sizes from the low end of a range up to its top; PlainNumbers, which finds the words
 * of a command line that are plain numbers and where they start; and TowardZero, which lists
 * candidate values nearer zero than a given one.
 */
#include "engine/cases/value_shrink.h"

#include <gtest/gtest.h>

#include <climits>

namespace tavro {
namespace {

TEST(ValueShrinkTest, SizesAreWalkedFromSmallToLargeOverAnyRange) {
    TSizeWalk walk(1, 100);
    std::vector<std::int64_t> seen;
    while (auto v = walk.Next()) seen.push_back(*v);
    // Every value at first, then steps of a quarter, the top never passed.
    EXPECT_EQ(std::vector<std::int64_t>(seen.begin(), seen.begin() + 17),
              (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_LE(seen.back(), 100);
    EXPECT_LT(seen.size(), 30u);
    // The widest range: a few hundred values, one at a time, none twice.
    TSizeWalk widest(LLONG_MIN, LLONG_MAX);
    std::int64_t last = LLONG_MIN;
    std::size_t count = 0;
    // Over the full 64-bit range each value must rise above the one before, and the ASSERT ends
    // the loop at 1000 values, so a walk that repeats or never ends fails instead of hanging.
    while (auto v = widest.Next()) {
        if (count++) {
            EXPECT_GT(*v, last);
        }
        last = *v;
        ASSERT_LT(count, 1000u);
    }
    EXPECT_GT(count, 16u);
    TSizeWalk one(5, 5);
    EXPECT_EQ(one.Next(), 5);
    EXPECT_EQ(one.Next(), std::nullopt);
}

TEST(ValueShrinkTest, PlainNumbersOfACommandAreTheWordsThatAreNumbers) {
    // Braced words, the quoted '12', x7 and -3 are not counted; 6000 starts at offset 11, just
    // after "gen {seed} ".
    std::vector<TPlainNumber> found = PlainNumbers("gen {seed} 6000 '12' x7 {1..5} -3 8");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].value, 6000);
    EXPECT_EQ(found[1].value, 12);
    EXPECT_EQ(found[2].value, 8);
    EXPECT_EQ(found[0].pos, 11u);
}

TEST(ValueShrinkTest, ValuesGoTowardZeroKeepingTheirSign) {
    EXPECT_EQ(TowardZero(1000, 0, 3), (std::vector<std::int64_t>{0, 1, 250, 500, 750}));
    EXPECT_EQ(TowardZero(-9, 0, 1), (std::vector<std::int64_t>{0, -1, -5}));
    EXPECT_EQ(TowardZero(1, 0, 3), (std::vector<std::int64_t>{0}));
    EXPECT_TRUE(TowardZero(6, 5, 3).empty());
    EXPECT_EQ(TowardZero(LLONG_MIN + 1, 1, 1).size(), 1u);
}

}  // namespace
}  // namespace tavro
