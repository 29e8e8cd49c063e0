/*
 * Tests ShrinkInput on the three_lines_bug fixture. The fixture sets up a failing round whose
 * input has junk around three needed lines, with the standard run given 'right' and the contestant
 * without it. Shrinking must end at exactly those three lines with one job or four. A failure that
 * does not happen again is returned as it was and marked unreproducible.
 */
#include "engine/cases/input_shrinker.h"

#include <gtest/gtest.h>

#include "engine/platform/scratch_dir.h"
#include "engine/platform/stop_event.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using test::Fixture;

class InputShrinkerTest : public ::testing::Test {
protected:
    // A failing round of three_lines_bug: junk around the three lines it needs.
    InputShrinkerTest() {
        target.failing.round = 1;
        target.failing.verdict = TVerdict::Different;
        target.failing.inputCaptured = true;
        target.failing.fullInput = "1 2\n3 4 5\n7 7 7\n6 6\n13\n8 9\n42 42\n10 11 12\n";
        target.commands.standard = Fixture("three_lines_bug") + " right";
        target.commands.contestant = Fixture("three_lines_bug");
        target.timeLimitMs = 10000;
    }
    TShrinkOutcome Shrink(unsigned jobs) {
        std::string error;
        // The scratch folder lives under Temp in the test's folder; a failure to open it is
        // reported with its error.
        std::optional<platform::TScratchDir> scratch = platform::TScratchDir::Open(dir / "Temp", false, error);
        EXPECT_TRUE(scratch) << error;
        TRunOptions options;
        options.jobs = jobs;
        // Allows 60 seconds of shrinking, and collects any warnings for the tests to check.
        return ShrinkInput(*scratch, stop, options, target, std::chrono::seconds(60),
                           [this](const std::string& text) { warnings.push_back(text); });
    }

    test::TTempDir dir;
    platform::TStopEvent stop;
    TShrinkTarget target;
    std::vector<std::string> warnings;
};

TEST_F(InputShrinkerTest, EndsAtExactlyTheLinesTheBugNeedsTheSameWithOneWorkerOrFour) {
    const TShrinkOutcome one = Shrink(1);
    EXPECT_EQ(one.input, "7 7 7\n13\n42 42\n");
    EXPECT_FALSE(one.unreproducible);
    EXPECT_FALSE(one.outOfTime);
    EXPECT_TRUE(one.cannotRun.empty()) << one.cannotRun;
    EXPECT_GT(one.candidates, 0u);
    // Four workers must reach the same input as one.
    EXPECT_EQ(Shrink(4).input, one.input);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(InputShrinkerTest, AFailureThatDoesNotFailAgainIsNotShrunk) {
    // The contestant is right after all: the round's failure cannot be had again.
    target.commands.contestant = Fixture("three_lines_bug") + " right";
    const TShrinkOutcome outcome = Shrink(1);
    EXPECT_TRUE(outcome.unreproducible);
    // When unreproducible, the input comes back whole, unshrunk.
    EXPECT_EQ(outcome.input, target.failing.fullInput);
}

}  // namespace
}  // namespace tavro
