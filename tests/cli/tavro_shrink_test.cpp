// Shrinking a failing input and finding the slowest one, through the real binary.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <set>

#include "tests/cli/tavro_runner.h"

namespace tavro {
namespace {

using test::Fixture;

class TavroShrinkTest : public ::testing::Test {
protected:
    std::vector<std::string> ThreeLines(const std::string& generatorArguments, std::vector<std::string> more) const {
        std::vector<std::string> args = {"--gen", Fixture("junk_lines_gen") + " " + generatorArguments,
                                         "--std", Fixture("three_lines_bug") + " right",
                                         "--sol", Fixture("three_lines_bug")};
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
    test::TCliResult r =
        tavro.Run({"--gen", Fixture("junk_lines_gen") + " 5 60", "--std", Fixture("three_lines_bug") + " right",
                   "--sol", Fixture("three_lines_bug") + " crashy", "--shrink"});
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
    const std::vector<std::string> args = {
        "--gen",   Fixture("print_args") + " '7 1' 2 3 4 5 6", "--std", Fixture("sum"), "--sol", Fixture("crash"),
        "--shrink"};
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
    // Every candidate takes 400 ms: two seconds are not enough to try them all.
    test::TCliResult r =
        tavro.Run({"--gen", Fixture("print_args") + " 1 2 3 4 5 6 7 8 9 10 11 12", "--std", Fixture("sum"), "--sol",
                   Fixture("sleep_ms") + " 400", "--shrink", "--shrink-time", "2"});
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.out.find("The shrink time of 2 s ran out after "), std::string::npos) << r.out;
    const std::string kept = test::ReadFile(tavro.Dir() / "round-1.min.in");
    EXPECT_FALSE(kept.empty()) << r.out;
    EXPECT_LT(kept.size(), std::string("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n").size());
}

TEST_F(TavroShrinkTest, AnInteractiveFailureShrinksToo) {
    // Lines after the first are never read, so only the first is left, its numbers made small.
    test::TCliResult r =
        tavro.Run({"--gen", Fixture("print_args") + " '100 100' a b c", "--sol", Fixture("guesser") + " high",
                   "--interactor", Fixture("guess_interactor") + " ok", "--shrink"});
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_EQ(test::ReadFile(tavro.Dir() / "round-1.min.in"), "0 0\n") << r.out;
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

    r = tavro.Run(
        {"--gen", Fixture("print_args") + " 1", "--std", Fixture("sum"), "--sol", Fixture("crash"), "--find-slowest"});
    EXPECT_NE(r.out.find("Slowest input: none, since no round passed.\n"), std::string::npos) << r.out;
}

// Contest inputs whose numbers count what follows them, and ones without:
// each shrinks to a case a person reads at a glance, which the validator
// takes and on which the bug still shows when the case is run on its own.
struct TShape {
    const char* shape;
    const char* generator;  // shape_gen's arguments after the shape
    const char* kind;       // as the note names it
    std::size_t maxBytes, maxLines;
};

class TavroShapeShrinkTest : public TavroShrinkTest {
protected:
    std::vector<std::string> Args(const TShape& s, const std::string& timeLimit = "1000") const {
        const std::string shape = s.shape;
        return {"--gen",
                Fixture("shape_gen") + " " + shape + s.generator,
                "--std",
                Fixture("shape_sol") + " " + shape + " right",
                "--sol",
                Fixture("shape_sol") + " " + shape,
                "--validator",
                Fixture("shape_validator") + " " + shape,
                "--time-limit",
                timeLimit,
                "--seed",
                "3",
                "--shrink",
                "--shrink-time",
                "20",
                "--jobs",
                "4"};
    }
    void ShrinksToAFewLinesThatStillFail(const TShape& s) const;
    // The kept case run alone, as a folder of one input: it must fail as before.
    test::TCliResult Replay(const test::TTavroRunner& runner, const TShape& s, const std::string& timeLimit) const {
        const std::string dir = runner.Dir() / "alone";
        ::mkdir(dir.c_str(), 0755);
        test::WriteFile(dir + "/case.in", test::ReadFile(runner.Dir() / "round-1.min.in"));
        const std::string shape = s.shape;
        return runner.Run({"--tests", "alone", "--std", Fixture("shape_sol") + " " + shape + " right", "--sol",
                           Fixture("shape_sol") + " " + shape, "--validator", Fixture("shape_validator") + " " + shape,
                           "--time-limit", timeLimit});
    }
};

void TavroShapeShrinkTest::ShrinksToAFewLinesThatStillFail(const TShape& s) const {
    SCOPED_TRACE(std::string(s.shape) + s.generator);
    test::TTavroRunner runner;
    test::TCliResult r = runner.Run(Args(s));
    EXPECT_EQ(r.exitCode, 1u) << r.out << r.err;
    const std::string kept = test::ReadFile(runner.Dir() / "round-1.min.in");
    EXPECT_FALSE(kept.empty()) << r.out;
    EXPECT_LE(kept.size(), s.maxBytes) << kept << r.out;
    EXPECT_LE(test::CountLines(kept), s.maxLines) << kept;
    EXPECT_NE(r.out.find(std::string("), ") + s.kind + " as round 1 was"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("The shrunk input failed the same way on each of 3 re-runs.\n"), std::string::npos) << r.out;
    test::TCliResult again = Replay(runner, s, "1000");
    EXPECT_EQ(again.exitCode, 1u) << again.out;
    EXPECT_EQ(again.out.find("validator"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find(std::string(s.kind) == "runtime error" ? "Runtime error" : "different"), std::string::npos)
        << again.out;
}

TEST_F(TavroShapeShrinkTest, CountedShapesShrinkToAFewLinesThatStillFailTheSameWay) {
    const TShape shapes[] = {
        // By the generator's own size, then by values: "1\n900000\n".
        {"array", " {seed} 6000", "different", 9, 2},
        // The same with nothing to size: counts lowered with what is removed.
        {"array", ",5,6000", "different", 9, 2},
        {"tie", ",3,2000", "different", 6, 3},
        {"graph", " {seed} 2000", "different", 12, 2},
        {"cases", ",4,600", "different", 7, 3},
    };
    for (const TShape& s : shapes) ShrinksToAFewLinesThatStillFail(s);
}

TEST_F(TavroShapeShrinkTest, ShapesWithoutCountsShrinkInsideTheirTokens) {
    const TShape shapes[] = {
        {"string", ",2,5000", "different", 3, 1},
        {"crash", ",1,10000", "runtime error", 4, 2},
    };
    for (const TShape& s : shapes) ShrinksToAFewLinesThatStillFail(s);
}

TEST_F(TavroShapeShrinkTest, TheGeneratorsNumbersAreTriedAsSizesAndTheCommandIsNamed) {
    test::TCliResult r = tavro.Run(Args({"array", " {seed} 6000", "different", 9, 2}));
    // A small size fails with some seed long before any cutting.
    EXPECT_NE(r.out.find("Cut down from the input of the generator command: " + Fixture("shape_gen") + " array "),
              std::string::npos)
        << r.out;
    const std::size_t made = r.out.find("generator command: ");
    ASSERT_NE(made, std::string::npos) << r.out;
    const std::string command = r.out.substr(made, r.out.find('\n', made) - made);
    EXPECT_NE(command.substr(command.size() - 5), " 6000") << command;
}

TEST_F(TavroShapeShrinkTest, TheSameSeedKeepsTheSameInputWhateverTheWorkers) {
    const TShape tie = {"tie", " {seed} 2000", "different", 6, 3};
    std::set<std::string> kept;
    for (const char* jobs : {"4", "4", "1"}) {
        test::TTavroRunner runner;
        std::vector<std::string> args = Args(tie);
        args.back() = jobs;
        test::TCliResult r = runner.Run(args);
        kept.insert(test::ReadFile(runner.Dir() / "round-1.min.in"));
    }
    EXPECT_EQ(kept.size(), 1u);
}

TEST_F(TavroShapeShrinkTest, AKeptTimeOutStillTimesOut) {
    // Quadratic: the original takes several times the limit; what is kept
    // must still go beyond it on CPU time every time it runs.
    const TShape slow = {"slow", ",2,30000", "time limit exceeded", 80000, 2};
    test::TTavroRunner runner;
    test::TCliResult r = runner.Run(Args(slow, "100"));
    EXPECT_EQ(r.exitCode, 1u) << r.out;
    const std::string kept = test::ReadFile(runner.Dir() / "round-1.min.in");
    if (kept.empty()) {
        // A machine loaded beyond what CPU time can tell apart: nothing is
        // kept then, and the words say so rather than keep a doubtful input.
        EXPECT_NE(r.out.find("before any smaller input failed the same way"), std::string::npos) << r.out;
        return;
    }
    EXPECT_LT(kept.size(), slow.maxBytes) << r.out;  // of some 87,000
    for (int i = 0; i < 3; ++i) {
        test::TCliResult again = Replay(runner, slow, "100");
        EXPECT_NE(again.out.find("Time limit exceeded"), std::string::npos) << again.out;
    }
}

TEST_F(TavroShrinkTest, AStandardThatHangsOnACandidateDoesNotOutlastTheShrinkTime) {
    // The standard sleeps for good on fewer than five numbers: each such
    // candidate costs it its limit, a second, and the shrink still ends on time.
    const auto start = std::chrono::steady_clock::now();
    test::TCliResult r =
        tavro.Run({"--gen", Fixture("print_args") + " 1 2 3 4 5 6 7 8 9", "--std", Fixture("hang_few") + " 5", "--sol",
                   Fixture("crash"), "--shrink", "--shrink-time", "6"});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.exitCode, 1u) << r.out;
    EXPECT_LT(took, std::chrono::seconds(20)) << r.out;
    const std::string kept = test::ReadFile(tavro.Dir() / "round-1.min.in");
    EXPECT_EQ(test::CountLines(kept), 5u) << kept << r.out;
}

TEST_F(TavroShrinkTest, TheWidestRangeIsWalkedWithoutHoldingIt) {
    test::TCliResult r =
        tavro.Run({"--gen", Fixture("print_args") + " {-9223372036854775808..9223372036854775807}", "--std",
                   Fixture("sum"), "--sol", Fixture("crash"), "--shrink", "--shrink-time", "3"});
    EXPECT_EQ(r.exitCode, 1u) << r.out << r.err;
    EXPECT_EQ(r.err.find("bad_alloc"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Shrunk input: "), std::string::npos) << r.out;
    EXPECT_FALSE(test::PathExists(tavro.Dir() / "Temp"));
}

TEST_F(TavroShrinkTest, AFailureThatDoesNotReproduceIsNotReportedAsShrunk) {
    // Wrong, right, wrong, … by turns: round 1 fails, its re-runs do not all.
    test::TCliResult r = tavro.Run({"--gen", Fixture("print_args") + " 1 2 3", "--std", Fixture("sum"), "--sol",
                                    Fixture("flaky") + " runs.txt", "--shrink"});
    EXPECT_EQ(r.exitCode, 1u) << r.out;
    EXPECT_NE(r.out.find("The failure of round 1 does not reproduce: its input failed the same way in 2 of 3 runs, "
                         "so shrinking stopped and no smaller input is kept.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Shrunk input"), std::string::npos) << r.out;
    EXPECT_FALSE(test::PathExists(tavro.Dir() / "round-1.min.in"));
}

TEST_F(TavroShrinkTest, RunningOutOfTimeBeforeAnythingSmallerSaysSoOnce) {
    // Every candidate takes longer than the whole budget.
    test::TCliResult r =
        tavro.Run({"--gen", Fixture("print_args") + " 'a b' 'c d'", "--std", Fixture("sum"), "--sol",
                   Fixture("sleep_ms") + " 1200", "--time-limit", "5000", "--shrink", "--shrink-time", "1"});
    EXPECT_NE(r.out.find("ran out after 1 candidate, before any smaller input failed the same way.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("No smaller input"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("follows"), std::string::npos) << r.out;
}

TEST_F(TavroShrinkTest, ModesThatCannotGoTogetherAreRefused) {
    for (const std::string other : {"--shrink", "--stop-on-failure"}) {
        test::TCliResult r = tavro.Run(ThreeLines("1 5", {"--find-slowest", other}));
        EXPECT_EQ(r.exitCode, 2u);
        EXPECT_NE(r.err.find("--find-slowest runs every round, so it cannot be used with " + other), std::string::npos)
            << r.err;
    }
}

}  // namespace
}  // namespace tavro
