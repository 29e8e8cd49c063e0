/*
 * Tests the round runner by running round 4 against small fixture programs. The fixture's
 * generator, standard and contestant commands make the default round a match. Each test changes
 * commands or options, then calls Run, which collects every printed line and warning through the
 * two callbacks and fills result. ExpectLines then matches the collected lines against regex
 * patterns in order. Every run also checks that the scratch files Input.txt, Output.txt and
 * StdOutput.txt in Temp are gone afterwards, whatever the verdict.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/platform/scratch_dir.h"
#include "engine/platform/stop_event.h"
#include "engine/run/round_runner.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using test::Fixture;

class RoundRunnerTest : public ::testing::Test {
protected:
    RoundRunnerTest() {
        // The generator prints each argument on its own line, so the input is "1\n2\n3\n" and both
        // sum programs answer 6.
        commands.generator = Fixture("print_args") + " 1 2 3";
        commands.standard = Fixture("sum");
        commands.contestant = Fixture("sum");
    }
    // Runs round 4 in a scratch folder of its own; false when it did not complete.
    bool Run() {
        std::string error;
        std::optional<platform::TScratchDir> scratch = platform::TScratchDir::Open(dir / "Temp", false, error);
        EXPECT_TRUE(scratch) << error;
        TRoundRunner runner(*scratch, stop, options);
        // The first callback gathers the round's report lines and the second its warnings, in the
        // order the runner emits them.
        const bool complete = runner.Run(
            4, commands, 20000, false, [this](const std::string& text) { lines.push_back(text); },
            [this](const std::string& text) { warnings.push_back(text); }, result);
        // Whether the round ended in a match, a refusal or a stop, the runner must delete its
        // scratch files.
        EXPECT_FALSE(test::PathExists(dir / "Temp/Input.txt"));
        EXPECT_FALSE(test::PathExists(dir / "Temp/Output.txt"));
        EXPECT_FALSE(test::PathExists(dir / "Temp/StdOutput.txt"));
        return complete;
    }
    void ExpectLines(const std::vector<std::string>& patterns) {
        // ASSERT stops the test here, so the loop below never indexes past the collected lines.
        ASSERT_EQ(lines.size(), patterns.size());
        for (std::size_t i = 0; i < patterns.size(); ++i)
            EXPECT_TRUE(std::regex_match(lines[i], std::regex(patterns[i]))) << i << ": " << lines[i];
    }

    test::TTempDir dir;
    platform::TStopEvent stop;
    TRunOptions options;
    TRoundCommands commands;
    TRoundResult result;
    std::vector<std::string> lines, warnings;
};

// The header's rule lines: one or more '=' and a newline, wrapped around "#4:".
const std::string kRule = "=+\n";

TEST_F(RoundRunnerTest, ARoundRunsItsStepsInOrderAndLeavesNoFiles) {
    // A contestant whose sum differs, so the compare step reports Different.
    commands.contestant = Fixture("sum_wrong");
    ASSERT_TRUE(Run());
    ExpectLines({kRule, "#4:", kRule, R"(Executing Data generated Program: \d+ms\.\n)",
                 R"(Executing Standard Program: \d+ms\.\n)", R"(Executing Contestant's Program: \d+ms\.\n)",
                 "Compare result: Two programs output are different\\.\n"});
    EXPECT_EQ(result.round, 4u);
    EXPECT_EQ(result.verdict, TVerdict::Different);
    EXPECT_TRUE(result.Failed());
    EXPECT_EQ(result.input.text, "1\n2\n3\n");
}

TEST_F(RoundRunnerTest, ARefusedInputRunsNoSolution) {
    // The input holds 3, outside [1, 2], so the validator fails, neither solution runs and its
    // message ends the compare line.
    options.validator = Fixture("range_validator") + " 1 2";
    ASSERT_TRUE(Run());
    ExpectLines({kRule, "#4:", kRule, R"(Executing Data generated Program: \d+ms\.\n)",
                 "Executing Standard Program: Not run \\(invalid input\\)\\.\n",
                 "Executing Contestant's Program: Not run \\(invalid input\\)\\.\n",
                 "Compare result: No verdict: the generator wrote an invalid input: FAIL Integer 3 violates the "
                 "range \\[1, 2\\]\\.\n"});
    EXPECT_EQ(result.verdict, TVerdict::InvalidInput);
}

TEST_F(RoundRunnerTest, AJudgeGivesTheVerdictInItsWords) {
    // The checker reads its verdict from the input: "1" rejects.
    commands.generator = Fixture("print_args") + " 1 \"wrong answer expected 6\"";
    options.checker = Fixture("testlib_checker");
    ASSERT_TRUE(Run());
    EXPECT_EQ(lines.back(), "Compare result: Two programs output are different.\n");
    EXPECT_EQ(result.checkerRejection, "wrong answer");
    EXPECT_EQ(result.checkerMessage, "wrong answer expected 6");

    // An interactor with no standard program judges alone.
    lines.clear();
    // Resets both the lines and the result, so the second run's checks see only its own output.
    result = {};
    // The interactor reads N = 100 and X = 37; the right guesser's binary search over 1..100 ends
    // on 37.
    commands.generator = Fixture("print_args") + " \"100 37\"";
    commands.standard.clear();
    commands.contestant = Fixture("guesser") + " right";
    // With no checker and no standard program, the interactor's exit alone decides the verdict.
    options.checker.clear();
    options.interactor = Fixture("guess_interactor") + " ok";
    ASSERT_TRUE(Run());
    ExpectLines({kRule, "#4:", kRule, R"(Executing Data generated Program: \d+ms\.\n)",
                 "Executing Standard Program: none given\\.\n", R"(Executing Contestant's Program: \d+ms\.\n)",
                 "Interactor verdict: accepted\\.\n"});
    EXPECT_TRUE(result.Passed());
}

TEST_F(RoundRunnerTest, AStopCutsTheRoundShort) {
    // Raised before the round starts, so Run returns false after the header's three lines.
    stop.Raise();
    EXPECT_FALSE(Run());
    EXPECT_TRUE(result.cannotRun.empty());
    EXPECT_EQ(lines.size(), 3u);  // its header only: no stage ran
}

TEST(RoundSeedOf, IsTheRoundsOwnOnlyWhenPlaceholdersAreExpanded) {
    TRunOptions options;
    options.seed = 42;
    // With placeholders not expanded, the seed is 0 even though options.seed is 42.
    EXPECT_EQ(RoundSeedOf(options, 3), 0u);
    options.expandPlaceholders = true;
    EXPECT_NE(RoundSeedOf(options, 3), 0u);
    EXPECT_NE(RoundSeedOf(options, 3), RoundSeedOf(options, 4));
    EXPECT_EQ(RoundSeedOf(options, 3), RoundSeedOf(options, 3));
}

}  // namespace
}  // namespace tavro
