// The order a replayed folder's inputs run in.
#include <gtest/gtest.h>

#include "engine/cases/test_folder_source.h"

namespace tavro {
namespace {

TEST(NameOrderTest, NumbersInNamesCompareByValue) {
    // Each pair in order; the reverse must never hold.
    const std::pair<const char*, const char*> ordered[] = {
        {"round-2.in", "round-10.in"},
        {"round-9.in", "round-10.in"},
        {"round-10", "round-10-2"},
        {"round-1-2.in", "round-1-10.in"},
        {"a.in", "b.in"},
        {"a1.in", "a01b.in"},
        {"round-007.in", "round-8.in"},
        {"round-01.in", "round-1.in"},
        {"9.in", "10.in"},
        {"x.in", "x1.in"},
        {"B.in", "a.in"},
    };
    for (const auto& [a, b] : ordered) {
        EXPECT_TRUE(NameOrderLess(a, b)) << a << " < " << b;
        EXPECT_FALSE(NameOrderLess(b, a)) << b << " < " << a;
    }
    EXPECT_FALSE(NameOrderLess("same.in", "same.in"));
}

}  // namespace
}  // namespace tavro
