/*
 * Checks TWindowRun end to end with the fixture programs. Start takes a TWindowState and either
 * throws before touching anything or begins the run; Poll, called in a loop as the window's timer
 * would, moves the report into a TFakeMemo and returns true once the run has ended. After that,
 * the status line, tally, failing rounds, findings and report rows are checked. Each test makes a
 * fresh temporary folder the current directory, so files the run keeps land there, and the earlier
 * directory comes back when the test ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "app/source_fields.h"
#include "app/window_run.h"
#include "engine/text/convert.h"
#include "tests/app/fake_memo.h"
#include "tests/support/test_support.h"

namespace tavro::app {
namespace {

using test::Fixture;

class WindowRunTest : public ::testing::Test {
protected:
    // dir_ is declared before previous_, so the temporary folder exists when the constructor body
    // switches into it.
    WindowRunTest() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.Path());
        // The memo starts with one known line, so a test can tell whether a refused Start touched
        // it.
        memo_.lines = {"the hint"};
        // By default the generator prints "1 2" and both programs add, so a round passes.
        state_.fields.generator = Fixture("print_args") + " 1 2";
        state_.fields.standard = Fixture("sum");
        state_.fields.contestant = Fixture("sum");
    }
    // The body runs before the members are destroyed, so the folder is left before dir_ removes
    // it.
    ~WindowRunTest() override { std::filesystem::current_path(previous_); }

    // Polls as the window's timer does, until the run has ended.
    void RunToEnd() {
        run_.Start(state_);
        Wait();
    }
    void Wait() {
        // A failed ASSERT here only returns from Wait, after which the test's own checks still
        // run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!run_.Poll()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the run did not end";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    bool MemoHas(const std::string& text) {
        // Polls first so lines queued since the last poll reach the memo.
        run_.Poll();
        for (const std::string& line : memo_.lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    test::TTempDir dir_;
    std::filesystem::path previous_;
    TFakeMemo memo_;
    // run_ holds memo_ by reference, and the member order builds memo_ first.
    TWindowRun run_{memo_};
    TWindowState state_;
};

TEST_F(WindowRunTest, DesignedRunFillsTheMemoAndCountsTheRounds) {
    state_.fields.generator = Fixture("print_args") + " 2 2";
    state_.fields.repeatCount = "3";
    RunToEnd();
    // Seven lines a round: the hint is gone, and each block's second line is its "#n:" line, so
    // round 3's is at 14 + 1.
    ASSERT_EQ(memo_.lines.size(), 21u);
    EXPECT_EQ(memo_.lines[15], "#3:");
    EXPECT_EQ(memo_.lines.back(), "Compare result: Two programs output are the same.");
    EXPECT_EQ(run_.StatusLine(), "3 rounds run: 3 same, 0 different, 0 crashed, 0 out of time.");
    EXPECT_TRUE(run_.FailingRounds().empty());
    EXPECT_FALSE(run_.StoppedAt());
    EXPECT_EQ(run_.Report().RowCount(), 21u);
    // The run leaves no Temp folder in the current directory.
    EXPECT_FALSE(test::PathExists("Temp"));
}

TEST_F(WindowRunTest, RefusedFieldsThrowHereAndLeaveTheMemoAlone) {
    // Nor the result file: a typo never empties it.
    test::WriteFile(dir_ / "result.txt", "old");
    state_.fields.saveResult = true;
    state_.fields.resultPath = dir_ / "result.txt";
    // "10O" ends in a letter O and "1e3" is no whole number, so each pair holds one typo.
    const std::pair<const char*, const char*> typos[] = {{"abc", "1000"}, {"10O", "1000"}, {"2", "1e3"}};
    for (const auto& [repeat, limit] : typos) {
        state_.fields.repeatCount = repeat;
        state_.fields.timeLimit = limit;
        EXPECT_THROW(run_.Start(state_), EConvertError) << repeat << " " << limit;
        EXPECT_FALSE(run_.IsRunning());
        EXPECT_EQ(memo_.lines, std::deque<std::string>{"the hint"});
        EXPECT_EQ(memo_.clears, 0);
        EXPECT_EQ(test::ReadFile(dir_ / "result.txt"), "old");
    }
    state_.fields.saveResult = false;
    state_.fields.repeatCount = "1";

    state_.fields.timeLimit = "1000";
    state_.options.expandPlaceholders = true;
    // A range that counts down is refused, and the message names the field as the window labels
    // it.
    state_.fields.generator = Fixture("print_args") + " {5..2}";
    try {
        run_.Start(state_);
        FAIL() << "placeholders that cannot be used were taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Data generated Program: {5..2}"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(run_.IsRunning());
    EXPECT_EQ(memo_.lines, std::deque<std::string>{"the hint"});

    // A build that fails comes out the same way.
    state_.options.expandPlaceholders = false;
    // The preparer throws as a failing build would.
    run_.SetCommandPreparer(
        [](TWindowFields&, TRunMenuOptions&) { throw std::runtime_error("sol.cpp:3: error: expected ';'"); });
    EXPECT_THROW(run_.Start(state_), std::runtime_error);
    EXPECT_FALSE(run_.IsRunning());
    EXPECT_EQ(memo_.lines, std::deque<std::string>{"the hint"});
}

TEST_F(WindowRunTest, TheRunStartsTheCommandsThePreparerGives) {
    state_.fields.contestant = "sol.cpp";
    // sum_wrong gets "1 2" wrong, since its first number is odd.
    run_.SetCommandPreparer([](TWindowFields& fields, TRunMenuOptions&) {
        if (fields.contestant == "sol.cpp") fields.contestant = Fixture("sum_wrong");
    });
    RunToEnd();
    EXPECT_EQ(run_.StatusLine(), "1 round run: 0 same, 1 different, 0 crashed, 0 out of time.");
}

// The window builds source fields as tavro does, into a cache of the test's own.
TEST_F(WindowRunTest, SourceFieldsAreBuiltAndABuildErrorStartsNothing) {
    ::setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
    for (const char* name : {"sum.cpp", "sum.py"})
        std::filesystem::copy_file(std::string(TAVRO_SOURCE_FIXTURE_DIR) + "/" + name, dir_ / name);
    run_.SetCommandPreparer(BuildSourceFields);
    state_.fields.contestant = "sum.cpp";
    // The Run menu's commands too: a validator that could not start would leave the round unjudged.
    state_.options.validator = "sum.py";
    RunToEnd();
    EXPECT_EQ(run_.StatusLine(), "1 round run: 1 same, 0 different, 0 crashed, 0 out of time.");
    // Nothing was built beside the source.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) names.insert(entry.path().filename());
    // Only the cache and the two sources are there, so build outputs went into the cache.
    EXPECT_EQ(names, (std::set<std::string>{"cache", "sum.cpp", "sum.py"}));
    test::WriteFile(dir_ / "broken.cpp", "int main( { return 0; }\n");
    state_.fields.contestant = "broken.cpp";
    // A fresh known line shows whether the failed build touched the memo.
    memo_.lines = {"as before"};
    try {
        run_.Start(state_);
        ADD_FAILURE() << "a build error started the run";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("broken.cpp"), std::string::npos) << e.what();
    }
    ASSERT_EQ(memo_.lines.size(), 1u);
    EXPECT_EQ(memo_.lines.front(), "as before");
    ::unsetenv("XDG_CACHE_HOME");
}

// Odd rounds give sum_wrong an odd first number, which it gets wrong.
TEST_F(WindowRunTest, FailingRoundsAreListedKeptAndShown) {
    state_.fields.contestant = Fixture("sum_wrong");
    // With {round} filled in, rounds 1 and 3 of 4 start with an odd number and fail.
    state_.fields.generator = Fixture("print_args") + " {round} 10";
    state_.fields.repeatCount = "4";
    state_.options.expandPlaceholders = true;
    state_.options.keepFailingRounds = true;
    state_.options.keepDir = dir_ / "kept";
    RunToEnd();
    ASSERT_EQ(run_.FailingRounds().size(), 2u);
    const TFailingRound& first = run_.FailingRounds()[0];
    EXPECT_EQ(first.ListText(), "#1: outputs are different");
    EXPECT_EQ(run_.FailingRounds()[1].result.round, 3u);
    EXPECT_EQ(run_.StatusLine(), "4 rounds run: 2 same, 2 different, 0 crashed, 0 out of time.");
    const auto block = run_.Report().BlockOf(1);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block[1], "#1:");
    const std::string details = RoundDetails(first, block);
    // RoundDetails gives the command with its placeholders filled in, then the kept input and both
    // outputs, each with its file path.
    EXPECT_NE(details.find("as run: " + Fixture("print_args") + " 1 10"), std::string::npos) << details;
    EXPECT_NE(details.find("Input (" + (dir_ / "kept/round-1.in") + "):\n1\n10\n"), std::string::npos) << details;
    EXPECT_NE(details.find("Standard Program's output (" + (dir_ / "kept/round-1.ans") + "):\n11\n"), std::string::npos)
        << details;
    EXPECT_NE(details.find("Contestant's Program's output (" + (dir_ / "kept/round-1.out") + "):\n11\n"),
              std::string::npos)
        << details;
}

TEST_F(WindowRunTest, StopAtFirstFailureEndsTheRunThere) {
    state_.fields.contestant = Fixture("crash");
    state_.fields.repeatCount = "50";
    state_.options.stopAtFirstFailure = true;
    RunToEnd();
    // The crash in round 1 ends the run long before its 50 rounds.
    EXPECT_EQ(run_.Tally().rounds, 1u);
    EXPECT_EQ(run_.StatusLine(), "1 round run: 0 same, 0 different, 1 crashed, 0 out of time.");
    ASSERT_EQ(run_.FailingRounds().size(), 1u);
    EXPECT_EQ(run_.FailingRounds()[0].what, "runtime error at 139");
    EXPECT_FALSE(run_.StoppedAt());  // the run stopped itself; nobody pressed Stop
}

TEST_F(WindowRunTest, StopEndsTheMemoWithTheRoundItCutShort) {
    state_.fields.repeatCount = "5";
    state_.fields.timeLimit = "-1";
    // The contestant sleeps 30 s, so Stop comes while round 1 is still running.
    state_.fields.contestant = Fixture("sleep_ms") + " 30000";
    run_.Start(state_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Once the standard program is being run, round 1 is under way.
    while (!MemoHas("Executing Standard Program")) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run_.Stop();
    Wait();
    EXPECT_EQ(memo_.lines.back(), "Stopped at round 1.");
    EXPECT_EQ(run_.StoppedAt(), 1u);
    // The round cut short is not counted: 0 rounds run.
    EXPECT_EQ(run_.StatusLine(), "0 rounds run: 0 same, 0 different, 0 crashed, 0 out of time. Stopped at round 1.");
    EXPECT_EQ(run_.Report().Row(run_.Report().RowCount() - 1), "Stopped at round 1.");
}

TEST_F(WindowRunTest, ALongRunKeepsTheMemoUnderItsCapAndTheFailuresInTheReport) {
    // The memo keeps 10 lines and the counting line; the report keeps 10 rows besides the blocks
    // of failing rounds.
    run_.SetMemoLineCap(10);
    run_.SetReportLineCap(10);
    state_.fields.contestant = Fixture("sum_wrong");
    state_.fields.generator = Fixture("print_args") + " {round}";
    state_.options.expandPlaceholders = true;
    state_.fields.repeatCount = "6";  // rounds 1, 3 and 5 fail
    RunToEnd();
    ASSERT_EQ(memo_.lines.size(), 11u);
    // Six rounds of 7 lines make 42, of which 42 - 10 = 32 are dropped.
    EXPECT_EQ(memo_.lines.front(), "(32 earlier lines dropped)");
    EXPECT_EQ(memo_.lines.back(), "Compare result: Two programs output are the same.");
    for (std::uint32_t round : {1u, 3u, 5u}) EXPECT_EQ(run_.Report().BlockOf(round).size(), 7u) << round;
    // Passing round 2 has no row left in the capped report.
    EXPECT_FALSE(run_.Report().RowOfRound(2));
}

}  // namespace
}  // namespace tavro::app

namespace tavro::app {
namespace {

// Ends every line with a newline, so the checks can match across lines.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// three_lines_bug is wrong only with "7 7 7", "13" and "42 42", in that order.
TEST_F(WindowRunTest, TheShrunkInputIsShownKeptAndEndsTheMemo) {
    // The generator writes 60 lines, which the shrink cuts to the three that trip the bug.
    state_.fields.generator = Fixture("junk_lines_gen") + " 5 60";
    state_.fields.standard = Fixture("three_lines_bug") + " right";
    state_.fields.contestant = Fixture("three_lines_bug");
    state_.fields.repeatCount = "20";
    state_.options.shrink = true;
    state_.options.validator = Fixture("range_validator") + " 0 49";
    RunToEnd();
    // The shrink starts from the first failing round, so the run stops there.
    EXPECT_EQ(run_.Tally().rounds, 1u);  // a shrink stops at the first failure
    const std::string found = Joined(run_.Findings());
    EXPECT_NE(found.find("Shrunk input: 3 lines, 15 bytes (the original: 60 lines"), std::string::npos) << found;
    EXPECT_NE(found.find("kept as round-1.min.in:\n7 7 7\n13\n42 42\n"), std::string::npos) << found;
    EXPECT_NE(found.find("checked with Validator first"), std::string::npos) << found;
    // No keep folder is set, so the shrunk input is kept in the current directory, which is dir_.
    EXPECT_EQ(test::ReadFile(dir_ / "round-1.min.in"), "7 7 7\n13\n42 42\n");
    // Memo1 ends with the same lines, one a line.
    ASSERT_GE(memo_.lines.size(), 3u);
    // The memo and the report both end with the shrunk input's last line.
    EXPECT_EQ(memo_.lines.back(), "42 42");
    EXPECT_EQ(run_.Report().Row(run_.Report().RowCount() - 1), "42 42");
    ASSERT_EQ(run_.FailingRounds().size(), 1u);
}

// Round r's input is r; the contestant burns 40 ms of CPU a unit and is wrong on 5.
TEST_F(WindowRunTest, TheSlowestPassingInputIsShownWithItsTimeAndKept) {
    state_.fields.generator = Fixture("print_args") + " {round}";
    state_.fields.standard = Fixture("burn_input") + " 0";
    state_.fields.contestant = Fixture("burn_input") + " 40 5";
    state_.fields.repeatCount = "6";
    state_.fields.timeLimit = "20000";  // room for a loaded machine: CPU time is what counts here
    state_.options.expandPlaceholders = true;
    state_.options.findSlowest = true;
    state_.options.keepFailingRounds = true;
    state_.options.keepDir = dir_ / "kept";
    RunToEnd();
    EXPECT_EQ(run_.Tally().rounds, 6u);
    ASSERT_EQ(run_.FailingRounds().size(), 1u);
    EXPECT_EQ(run_.FailingRounds()[0].result.round, 5u);
    ASSERT_FALSE(run_.Findings().empty());
    const std::string& headline = run_.Findings().front();
    // rfind at position 0 checks that the headline starts with this text.
    EXPECT_EQ(headline.rfind("Slowest input: round 6, ", 0), 0u) << headline;
    // Round 6 burns 6 * 40 ms and is the slowest passing round, since round 5 fails; its input
    // "6\n" is 1 line and 2 bytes.
    EXPECT_NE(headline.find(" ms of the contestant's user CPU time (1 line, 2 bytes); kept as " + (dir_ / "kept") +
                            "/slowest.in:"),
              std::string::npos)
        << headline;
    EXPECT_EQ(test::ReadFile(dir_ / "kept/slowest.in"), "6\n");
    // A new run starts with no findings.
    state_.options.findSlowest = false;
    // A second run with Find Slowest Input off must not keep the first run's finding.
    RunToEnd();
    EXPECT_TRUE(run_.Findings().empty());
}

// guess_interactor reads "N X"; guesser "high" never guesses N itself.
TEST_F(WindowRunTest, AnInteractiveRunNeedsNoStandardProgramAndIsJudgedByTheInteractor) {
    // The path hint counts as no standard program once there is an interactor.
    state_.fields.standard = kPathHint;
    // The quotes make "100 100" one argument to the generator.
    state_.fields.generator = Fixture("print_args") + " '100 100'";
    state_.options.interactor = Fixture("guess_interactor") + " ok";
    state_.fields.contestant = Fixture("guesser") + " right";
    RunToEnd();
    EXPECT_EQ(run_.Tally().rounds, 1u);
    EXPECT_TRUE(run_.FailingRounds().empty()) << run_.FailingRounds()[0].what;
    state_.fields.contestant = Fixture("guesser") + " high";
    RunToEnd();
    ASSERT_EQ(run_.FailingRounds().size(), 1u);
    EXPECT_EQ(run_.FailingRounds()[0].what, "rejected by the interactor");
    EXPECT_EQ(run_.StatusLine(), "1 round run: 0 same, 1 different, 0 crashed, 0 out of time.");

    // What tavro refuses, the window refuses before anything starts.
    state_.options.checker = Fixture("checker");
    memo_.lines = {"as before"};
    try {
        run_.Start(state_);
        ADD_FAILURE() << "an interactor and a checker were taken together";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Interactor and Checker cannot be used together: the interactor gives the verdict");
    }
    EXPECT_FALSE(run_.IsRunning());
    EXPECT_EQ(memo_.lines, std::deque<std::string>{"as before"});
}

TEST_F(WindowRunTest, TheValidatorAndTheJudgesLimitsReachTheRun) {
    struct TCase {
        const char* what;
        std::string generator, contestant;
        void (*set)(TRunMenuOptions&);
        std::string failure;  // "" when the round passes
    };
    const std::string deep = Fixture("deep_recursion") + " 20000";  // a 20 MB stack
    const TCase cases[] = {
        {"a stack too small", "1 2", deep, [](TRunMenuOptions& o) { o.stackLimit = "1"; }, "runtime error at 139"},
        {"a stack large enough", "1 2", deep, [](TRunMenuOptions& o) { o.stackLimit = "64"; }, ""},
        {"CPU time over", "300", Fixture("burn_input") + " 1", [](TRunMenuOptions& o) { o.cpuTimeLimitMs = 50; },
         "time limit exceeded"},
        // The generator's fault, never counted against the contestant.
        {"an input out of range", "500", Fixture("sum"),
         [](TRunMenuOptions& o) { o.validator = Fixture("range_validator") + " 1 100"; },
         "the generator wrote an invalid input: FAIL Integer 500 violates the range [1, 100]"},
    };
    for (const TCase& c : cases) {
        state_.fields.generator = Fixture("print_args") + " " + c.generator;
        state_.fields.standard = Fixture("sum");
        state_.fields.contestant = c.contestant;
        state_.fields.timeLimit = "10000";
        // The options are reset for each case, so a limit from one case never reaches the next.
        state_.options = {};
        c.set(state_.options);
        RunToEnd();
        if (c.failure.empty()) {
            EXPECT_TRUE(run_.FailingRounds().empty()) << c.what << ": " << run_.FailingRounds()[0].what;
        } else {
            ASSERT_EQ(run_.FailingRounds().size(), 1u) << c.what;
            EXPECT_EQ(run_.FailingRounds()[0].what, c.failure) << c.what;
            // None of these failures is counted as a different output.
            EXPECT_EQ(run_.Tally().different, 0u) << c.what;
        }
    }
}

}  // namespace
}  // namespace tavro::app

namespace tavro::app {
namespace {

// clock_seeded_gen prints the same two numbers every round, whatever its arguments.
TEST_F(WindowRunTest, AGeneratorRepeatingItsInputIsHintedWithTheFindingsAndNowhereElse) {
    state_.fields.generator = Fixture("clock_seeded_gen");
    state_.fields.repeatCount = "25";
    RunToEnd();
    EXPECT_EQ(run_.Tally().rounds, 25u);
    // 25 rounds of 7 lines: the hint about repeated inputs is not put into the memo.
    EXPECT_EQ(memo_.lines.size(), 25u * 7);
    ASSERT_EQ(run_.Findings().size(), 1u);
    EXPECT_EQ(run_.Findings()[0].rfind("Hint: the generator printed an input an earlier round had already in ", 0), 0u)
        << run_.Findings()[0];
    // Nor does the hint come out as a warning.
    EXPECT_TRUE(run_.TakeWarnings().empty());
    // A generator given its round number makes new inputs: nothing to say.
    state_.fields.generator = Fixture("print_args") + " {round}";
    state_.options.expandPlaceholders = true;
    RunToEnd();
    // Inputs that change every round give no hint.
    EXPECT_TRUE(run_.Findings().empty());
}

}  // namespace
}  // namespace tavro::app
