/*
 * Tests OptionConflict, CheckerConflict and SettleImpliedOptions. Each OptionConflict case starts
 * from default TRunOptions and applies one setter. It then expects the exact refusal text built
 * from kNames, or an empty text when the options can go together. The cases show that an
 * interactor refuses a checker and any chosen compare mode but allows a validator and shrinking.
 * findSlowest refuses shrink and stopOnFailure. A checker with a compare mode is not refused here;
 * CheckerConflict handles that.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/run/option_conflicts.h"

namespace tavro {
namespace {

// The names appear in the messages in this order: interactor I, checker C, compare mode M,
// findSlowest F, shrink S, stopOnFailure O.
const TOptionNames kNames{"I", "C", "M", "F", "S", "O"};

TEST(OptionConflict, RefusesEachPairThatCannotBeHadAndNothingElse) {
    struct TCase {
        const char* what;
        std::function<void(TRunOptions&)> set;
        std::string conflict;
    };
    const std::string byInteractor = " cannot be used together: the interactor gives the verdict";
    const TCase cases[] = {
        {"nothing on", [](TRunOptions&) {}, ""},
        {"interactor and checker", [](TRunOptions& o) { o.interactor = "i", o.checker = "c"; },
         "I and C" + byInteractor},
        {"interactor and tokens", [](TRunOptions& o) { o.interactor = "i", o.compareMode = TCompareMode::Tokens; },
         "I and M" + byInteractor},
        {"interactor and float", [](TRunOptions& o) { o.interactor = "i", o.compareMode = TCompareMode::Float; },
         "I and M" + byInteractor},
        // The interactor gives the verdict; the byte comparison is simply not used.
        {"interactor alone", [](TRunOptions& o) { o.interactor = "i", o.validator = "v", o.shrink = true; }, ""},
        {"slowest and shrink", [](TRunOptions& o) { o.findSlowest = o.shrink = true; },
         "F runs every round, so it cannot be used with S"},
        {"slowest and stop", [](TRunOptions& o) { o.findSlowest = o.stopOnFailure = true; },
         "F runs every round, so it cannot be used with O"},
        // Shrinking names itself even when it has turned the stop on already.
        {"slowest, shrink and stop", [](TRunOptions& o) { o.findSlowest = o.shrink = o.stopOnFailure = true; },
         "F runs every round, so it cannot be used with S"},
        {"slowest alone", [](TRunOptions& o) { o.findSlowest = true, o.checker = "c"; }, ""},
        {"checker and a mode", [](TRunOptions& o) { o.checker = "c", o.compareMode = TCompareMode::Tokens; }, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TRunOptions options;
        c.set(options);
        EXPECT_EQ(OptionConflict(options, kNames), c.conflict);
    }
}

TEST(CheckerConflict, OnlyACheckerWithAChosenComparison) {
    // It refuses only when both flags are true, and it builds the message from the two names it is
    // given.
    EXPECT_EQ(CheckerConflict(true, true, "--checker", "--compare"), "--checker and --compare cannot be used together");
    EXPECT_EQ(CheckerConflict(true, false, "--checker", "--compare"), "");
    EXPECT_EQ(CheckerConflict(false, true, "--checker", "--compare"), "");
}

TEST(SettleImpliedOptions, AShrinkStopsAtTheFirstFailureAndNothingElseIsTurnedOn) {
    TRunOptions shrinking;
    shrinking.shrink = true;
    // Shrinking turns on stopOnFailure.
    SettleImpliedOptions(shrinking);
    EXPECT_TRUE(shrinking.stopOnFailure);
    TRunOptions plain;
    SettleImpliedOptions(plain);
    EXPECT_FALSE(plain.stopOnFailure);
    // Default options stay off.
    EXPECT_FALSE(plain.shrink);
}

}  // namespace
}  // namespace tavro
