/*
 * Runs RunInteraction between the guesser fixture as contestant and guess_interactor in a chosen
 * mode, on the input "100 37", and checks how each side ended. The interactor's verdict and first
 * standard error line judge the conversation. The contestant's outcome kind records time limits,
 * runtime errors or a failure to start. One test also passes a time-limited run through
 * JudgeInteraction and FailureInWords to check that the burnt CPU time appears in the report.
 */
#include <gtest/gtest.h>

#include "engine/platform/stop_event.h"
#include "engine/programs/interactor.h"
#include "engine/report/failure_words.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using test::Fixture;

class InteractorTest : public ::testing::Test {
protected:
    InteractorTest() { test::WriteFile(dir / "in", "100 37\n"); }
    // guess_interactor MODE against the contestant `contestant`, on "N=100, X=37".
    TInteraction Run(const std::string& contestant, const std::string& mode, std::uint32_t timeLimitMs = 20000) {
        // Only the wall time limit is set per call; any CPU limit stays as the test set it on
        // limits beforehand.
        limits.timeLimitMs = timeLimitMs;
        return RunInteraction(contestant, Fixture("guess_interactor") + " " + mode, {dir / "in", dir / "log", ""},
                              limits, 20000, stop);
    }

    test::TTempDir dir;
    TStageLimits limits;
    platform::TStopEvent stop;
};

// firstLine is matched as a prefix, so "ok guessed 37 in " leaves the number of guesses free.
TEST_F(InteractorTest, TheInteractorJudgesTheConversation) {
    struct {
        std::string contestant, mode;
        std::uint32_t timeLimitMs;
        TOutcomeKind contestantEnd;
        TCheckerVerdict verdict;
        std::string firstLine;
    } cases[] = {
        {Fixture("guesser") + " right", "ok", 20000, soFinished, TCheckerVerdict::Accepted, "ok guessed 37 in "},
        {Fixture("guesser") + " quit", "ok", 20000, soFinished, TCheckerVerdict::Wrong,
         "wrong answer unexpected end of the contestant's output"},
        // A contestant that waits for ever ends at its time limit; the interactor then sees its input end.
        {Fixture("guesser") + " hang", "ok", 500, soTimeLimitExceeded, TCheckerVerdict::Wrong,
         "wrong answer unexpected end of the contestant's output"},
        // The interactor's own failure: the contestant, left with no input, fails too.
        {Fixture("guesser") + " right", "fail", 20000, soRuntimeError, TCheckerVerdict::Failed,
         "FAIL the input is broken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contestant + " against " + c.mode);
        const TInteraction done = Run(c.contestant, c.mode, c.timeLimitMs);
        EXPECT_EQ(done.contestant.kind, c.contestantEnd) << done.contestant.reason;
        EXPECT_EQ(done.interactor.verdict, c.verdict) << done.interactor.failure;
        EXPECT_EQ(done.interactor.firstStderrLine.rfind(c.firstLine, 0), 0u) << done.interactor.firstStderrLine;
    }
}

// With a CPU limit of 1 ms and a wall limit of 400 ms, burn_ms runs out of time. Its CPU time must
// exceed 1 ms and its wall time reach 400 ms, and the words must give the CPU time against the 1
// ms limit.
TEST_F(InteractorTest, AContestantOutOfTimeReportsTheCpuTimeItBurnt) {
    limits.cpuTimeLimitMs = 1;
    const TInteraction done = Run(Fixture("burn_ms") + " 20000", "ok", 400);
    ASSERT_EQ(done.contestant.kind, soTimeLimitExceeded);
    EXPECT_GT(done.contestant.cpuTimeMs, 1);
    EXPECT_GE(done.contestant.wallTimeMs, 400);

    // The round gets the contestant's outcome and is passed with the interactor's result to
    // JudgeInteraction before FailureInWords describes it.
    TRoundResult round;
    round.contestant = done.contestant;
    JudgeInteraction(done.interactor, round);
    TRunOptions options;
    options.interactor = "guess_interactor";
    options.cpuTimeLimitMs = 1;
    const std::string words = FailureInWords(round, options, 400);
    EXPECT_NE(words.find("of CPU time (limit 1 ms of CPU time;"), std::string::npos) << words;
}

// A contestant that cannot start leaves the interactor with nothing to talk to. An interactor that
// cannot start marks the contestant soCannotRun and gives Failed. Stop is raised last because it
// stays raised.
TEST_F(InteractorTest, AProgramThatCannotStartLeavesNoVerdict) {
    const TInteraction noContestant = Run(dir / "no-such-solution", "ok");
    EXPECT_EQ(noContestant.contestant.kind, soCannotStart);
    EXPECT_EQ(noContestant.interactor.failure, "it had no program to talk to");

    const TInteraction noInteractor = RunInteraction(Fixture("guesser") + " right", dir / "no-such-interactor",
                                                     {dir / "in", dir / "log", ""}, limits, 20000, stop);
    EXPECT_EQ(noInteractor.contestant.kind, soCannotRun);
    EXPECT_EQ(noInteractor.interactor.verdict, TCheckerVerdict::Failed);

    stop.Raise();
    EXPECT_EQ(Run(Fixture("guesser") + " right", "ok").contestant.kind, soStopped);
}

}  // namespace
}  // namespace tavro
