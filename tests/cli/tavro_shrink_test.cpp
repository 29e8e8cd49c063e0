// Shrinking a failing input and finding the slowest one, through the real binary.
#include <gtest/gtest.h>

#include <dirent.h>
#include <set>

#include "tests/cli/tavro_runner.h"

namespace tavro {
namespace {

using test::Fixture;

class TavroShrinkTest : public ::testing::Test {
protected:
    std::vector<std::string> ThreeLines(const std::string& generatorArguments, std::vector<std::string> more) const {
        std::vector<std::string> args = {"--gen", Fixture("junk_lines_gen") + " " + generatorArguments, "--std",
                                         Fixture("three_lines_bug") + " right", "--sol", Fixture("three_lines_bug")};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    static std::set<std::string> Listing(const test::TTavroRunner& runner, const std::string& dir = ".") {
        std::set<std::string> names;
        if (DIR* d = ::opendir((runner.Dir() / dir).c_str())) {
            while (dirent* e = ::readdir(d))
                if (e->d_name[0] != '.') names.insert(e->d_name);
            ::closedir(d);
        }
        return names;
    }
    test::TTavroRunner tavro;
};

constexpr const char* kTheThreeLines = "7 7 7\n13\n42 42\n";

TEST_F(TavroShrinkTest, TheBugsThreeLinesAreAllThatIsLeft) {
    // By the generator's size first, then by lines; and from a fixed size by lines alone.
    for (const std::string gen : {"{seed} {1..200}", "5 60"}) {
        test::TTavroRunner fresh;
        std::vector<std::string> args = ThreeLines(gen, {"--rounds", "20", "--seed", "4", "--shrink"});
        test::TCliResult r = fresh.Run(args);
        EXPECT_EQ(r.exitCode, 1u) << gen;
        EXPECT_EQ(test::ReadFile(fresh.Dir() / "round-1.min.in"), kTheThreeLines) << gen << "\n" << r.out;
        EXPECT_NE(r.out.find("Shrunk input: 3 lines, 15 bytes (the original: "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("kept as round-1.min.in:\n" + std::string(kTheThreeLines)), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("No --validator given"), std::string::npos) << r.out;
        // The run ends at the first failure, and leaves nothing but the shrunk input.
        EXPECT_NE(r.out.find("Stopped at the first failure, round 1"), std::string::npos) << r.out;
        std::set<std::string> left = Listing(fresh);
        std::erase_if(left, [](const std::string& name) { return name == "out.txt" || name == "err.txt"; });
        EXPECT_EQ(left, std::set<std::string>{"round-1.min.in"}) << gen;
    }
}

TEST_F(TavroShrinkTest, TheSameSeedShrinksTheSameWayAndKeepsBesideTheCase) {
    const std::vector<std::string> args = ThreeLines("{seed} {1..200}", {"--seed", "9", "--shrink", "--keep", "k"});
    test::TCliResult first = tavro.Run(args);
    test::TCliResult second = tavro.Run(args);
    auto shrinkNotes = [](const std::string& out) {
        std::size_t from = out.find("Shrinking");
        return out.substr(from, out.find("kept as", from) - from);
    };
    EXPECT_EQ(shrinkNotes(first.out), shrinkNotes(second.out));
    EXPECT_NE(first.out.find("kept as k/round-1.min.in:\n"), std::string::npos) << first.out;
    EXPECT_NE(second.out.find("kept as k/round-1.min-2.in:\n"), std::string::npos) << second.out;
    // A second shrink never replaces the first one's file; the case itself is kept once.
    EXPECT_EQ(Listing(tavro, "k"), (std::set<std::string>{"round-1.in", "round-1.ans", "round-1.out", "round-1.min.in",
                                                   "round-1.min-2.in"}));
    EXPECT_EQ(test::ReadFile(tavro.Dir() / "k/round-1.min-2.in"), kTheThreeLines);
}

TEST_F(TavroShrinkTest, OnlyTheSameKindOfFailureCounts) {
    // This contestant also crashes when "13" comes first, which a shrink of
    // its wrong answer passes through on the way: a crash is no wrong answer.
    test::TCliResult r = tavro.Run({"--gen", Fixture("junk_lines_gen") + " 5 60", "--std",
                                    Fixture("three_lines_bug") + " right", "--sol",
                                    Fixture("three_lines_bug") + " crashy", "--shrink"});
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_EQ(test::ReadFile(tavro.Dir() / "round-1.min.in"), kTheThreeLines) << r.out;
    EXPECT_NE(r.out.find("), different as round 1 was"), std::string::npos) << r.out;
    // A generator that failed leaves nothing to shrink.
    r = tavro.Run({"--gen", Fixture("exit_with") + " 4", "--std", Fixture("sum"), "--sol", Fixture("sum"), "--shrink"});
    EXPECT_NE(r.out.find("Nothing to shrink: the data generator itself failed in round 1.\n"), std::string::npos)
        << r.out;
}

TEST_F(TavroShrinkTest, AValidatorKeepsTheShrinkToValidInputs) {
    // The contestant crashes on anything, the empty input too; the validator
    // wants at least one number.
    const std::vector<std::string> args = {"--gen", Fixture("print_args") + " '7 1' 2 3 4 5 6", "--std",
                                           Fixture("sum"), "--sol", Fixture("crash"), "--shrink"};
    test::TCliResult r = tavro.Run(args);
    EXPECT_EQ(test::ReadFile(tavro.Dir() / "round-1.min.in"), "") << r.out;
    EXPECT_NE(r.out.find("No --validator given"), std::string::npos) << r.out;

    test::TTavroRunner checked;
    std::vector<std::string> withValidator = args;
    withValidator.insert(withValidator.end(), {"--validator", Fixture("range_validator") + " 0 100"});
    r = checked.Run(withValidator);
    EXPECT_EQ(r.exitCode, 1u);
    const std::string kept = test::ReadFile(checked.Dir() / "round-1.min.in");
    EXPECT_EQ(test::CountLines(kept), 1u) << kept << r.out;
    EXPECT_EQ(kept.find(' '), std::string::npos) << kept;
    EXPECT_NE(r.out.find("checked with --validator first"), std::string::npos) << r.out;
}

TEST_F(TavroShrinkTest, WhenTheTimeRunsOutTheSmallestSoFarIsKept) {
    // Every candidate takes 400 ms: a second is not enough to try them all.
    test::TCliResult r = tavro.Run({"--gen", Fixture("print_args") + " 1 2 3 4 5 6 7 8 9 10 11 12", "--std",
                                    Fixture("sum"), "--sol", Fixture("sleep_ms") + " 400", "--shrink",
                                    "--shrink-time", "1"});
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.out.find("The shrink time of 1 s ran out after "), std::string::npos) << r.out;
    const std::string kept = test::ReadFile(tavro.Dir() / "round-1.min.in");
    EXPECT_FALSE(kept.empty()) << r.out;
    EXPECT_LT(kept.size(), std::string("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n").size());
}

TEST_F(TavroShrinkTest, AnInteractiveFailureShrinksToo) {
    // Lines after the first are never read, so only "100 100" is left.
    test::TCliResult r = tavro.Run({"--gen", Fixture("print_args") + " '100 100' a b c", "--sol",
                                    Fixture("guesser") + " high", "--interactor", Fixture("guess_interactor") + " ok",
                                    "--shrink"});
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_EQ(test::ReadFile(tavro.Dir() / "round-1.min.in"), "100 100\n") << r.out;
}

TEST_F(TavroShrinkTest, TheSlowestPassingInputIsKeptAndFailingRoundsDoNotCount) {
    // Round r's input is r; the contestant burns 40 ms a unit (so the rounds stand apart
    // even on a loaded machine) and is wrong on 5.
    std::vector<std::string> args = {"--gen", Fixture("print_args") + " {round}", "--std", Fixture("burn_input") + " 0",
                                     "--sol", Fixture("burn_input") + " 40 5", "--find-slowest",
                                     // Wall-clock time is not what this is about: room for a loaded machine.
                                     "--time-limit", "20000"};
    std::vector<std::string> six = args;
    six.insert(six.end(), {"--rounds", "6"});
    test::TCliResult r = tavro.Run(six);
    EXPECT_EQ(r.exitCode, 1u);
    // Every round ran, the failing one included.
    EXPECT_NE(r.out.find("#6:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Slowest input: round 6, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" ms of the contestant's user CPU time (1 line, 2 bytes); kept as slowest.in:\n6\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(test::ReadFile(tavro.Dir() / "slowest.in"), "6\n");

    args.insert(args.end(), {"--keep", "k", "--rounds", "4", "--jobs", "2", "--json"});
    r = tavro.Run(args);
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(test::ReadFile(tavro.Dir() / "k/slowest.in"), "4\n");
    // JSON keeps standard output to one object a round; the finding goes to standard error.
    EXPECT_EQ(test::CountLines(r.out), 4u);
    EXPECT_NE(r.err.find("Slowest input: round 4, "), std::string::npos) << r.err;

    r = tavro.Run({"--gen", Fixture("print_args") + " 1", "--std", Fixture("sum"), "--sol", Fixture("crash"),
                   "--find-slowest"});
    EXPECT_NE(r.out.find("Slowest input: none, since no round passed.\n"), std::string::npos) << r.out;
}

TEST_F(TavroShrinkTest, ModesThatCannotGoTogetherAreRefused) {
    for (const std::string other : {"--shrink", "--stop-on-failure"}) {
        test::TCliResult r = tavro.Run(ThreeLines("1 5", {"--find-slowest", other}));
        EXPECT_EQ(r.exitCode, 2u);
        EXPECT_NE(r.err.find("--find-slowest runs every round, so it cannot be used with " + other),
                  std::string::npos)
            << r.err;
    }
}

}  // namespace
}  // namespace tavro
