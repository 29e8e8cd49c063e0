// tavro's report, exit codes and options, through the real binary.
#include <gtest/gtest.h>

#include "tests/cli/tavro_cli_test.h"
#include "tests/support/system_words.h"
#include "tavro/version.h"

namespace tavro {
namespace {

using test::Fixture;

// Two rounds of the correct sum contestant: stdout must start with the 32-character rule and the
// first round's header, and stderr stays empty.
TEST_F(TavroCliTest, PrintsTheReportAndExitsZeroWhenAllIsTheSame) {
    test::TCliResult r = Run(Args(Fixture("sum"), {"--rounds", "2"}));
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.err, "");
    const std::string rule(32, '=');
    std::string round1 = rule + "\n#1:\n" + rule + "\n";
    ASSERT_EQ(r.out.rfind(round1, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nCompare result: Two programs output are the same.\n" + rule + "\n#2:\n"),
              std::string::npos);
    // The exact newline count pins the block layout, so adding or dropping a line in a round's
    // report fails here.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 14);
    // The Temp folder under the working directory must be gone after a normal run.
    EXPECT_FALSE(test::PathExists(dir / "Temp"));
}

TEST_F(TavroCliTest, ExitsOneWhenAnyRoundFails) {
    const std::vector<std::string> failing[] = {
        Args(Fixture("sum_wrong")),
        Args(Fixture("sleep_ms") + " 3000", {"--time-limit", "50"}),
        Args(Fixture("crash")),
        // The outputs agree, but a generator that fails is a failure too.
        {"--gen", Fixture("exit_with") + " 3", "--std", Fixture("sum"), "--sol", Fixture("sum")},
    };
    // args[5] is the value after --sol (Fixture("sum") in the generator case), printed to tell the
    // failing case apart.
    for (const auto& args : failing) EXPECT_EQ(Run(args).exitCode, 1u) << args[5];
}

// The message wraps the raw value in doubled single quotes, keeping trailing spaces and an empty
// value, and the exit code is 2.
TEST_F(TavroCliTest, ABadNumberIsTheWindowsMessageAndExitTwo) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--rounds", "abc"}, "''abc'' is not a valid integer value.\n"},
        {{"--rounds", "2 "}, "''2 '' is not a valid integer value.\n"},
        {{"--time-limit", ""}, "'''' is not a valid integer value.\n"},
        // The repeat count is converted first.
        {{"--rounds", "x", "--time-limit", "y"}, "''x'' is not a valid integer value.\n"},
    };
    for (const auto& [more, message] : cases) {
        // A typo never empties the result file.
        test::WriteFile(dir / "res.txt", "old");
        std::vector<std::string> args = Args(Fixture("sum"), more);
        args.insert(args.end(), {"--save-result", "res.txt"});
        test::TCliResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2u);
        EXPECT_EQ(r.err, message);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(test::ReadFile(dir / "res.txt"), "old");
    }
    // "$0" for rounds and -1 for the time limit are both accepted, and that run exits 0.
    EXPECT_EQ(Run(Args(Fixture("sum"), {"--rounds", "$0", "--time-limit", "-1"})).exitCode, 0u);
}

// Leaving out --sol exits 2 with a message naming it; --version prints kVersion and one newline
// only.
TEST_F(TavroCliTest, UsageAndVersion) {
    test::TCliResult missing = Run({"--gen", "x", "--std", "y"});
    EXPECT_EQ(missing.exitCode, 2u);
    EXPECT_NE(missing.err.find("--sol"), std::string::npos) << missing.err;
    test::TCliResult version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0u);
    EXPECT_EQ(version.out, std::string(kVersion) + "\n");
    EXPECT_EQ(Run({"--help"}).exitCode, 0u);
}

TEST_F(TavroCliTest, SaveResultWritesTheBlocksOrSaysWhyNot) {
    test::TCliResult saved = Run(Args(Fixture("sum"), {"--rounds", "3", "--save-result", "res.txt"}));
    EXPECT_EQ(saved.exitCode, 0u);
    // Three rounds of the same report must give exactly 219 bytes, so any change to the saved text
    // shows up here.
    EXPECT_EQ(test::ReadFile(dir / "res.txt").size(), 219u);
    test::TCliResult failed = Run(Args(Fixture("sum"), {"--save-result", "out/res.txt"}));
    // The rounds all run, but what was asked for was not done.
    EXPECT_EQ(failed.exitCode, 1u);
    // The folder out does not exist, so opening fails. The reason comes from NoSuchFolderReason,
    // so the expected text follows the platform's own wording.
    EXPECT_EQ(failed.err, "tavro: Cannot open result file out/res.txt: " + test::NoSuchFolderReason() + "\n");
    // The round still runs and prints its 7 report lines even though saving failed.
    EXPECT_EQ(std::count(failed.out.begin(), failed.out.end(), '\n'), 7);
}

}  // namespace
}  // namespace tavro
