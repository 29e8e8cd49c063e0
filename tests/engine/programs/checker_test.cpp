/*
 * Runs RunChecker on fixture checkers, with input, output and answer files in a temporary folder,
 * and checks how exit codes, standard error and failures to run become a TCheckerResult. Exit code
 * 0 accepts, 1 and 2 reject with a named reason, and 7 gives partial credit with a score from the
 * points line. Code 3 or an unknown code fails. A timeout, a missing program, a crash or a raised
 * stop event give no verdict.
 */
#include <gtest/gtest.h>

#include "engine/platform/stop_event.h"
#include "engine/programs/checker.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using test::Fixture;

// One temporary folder and one stop event are shared by all of a test's Check calls, so raising
// stop affects every later call.
class CheckerTest : public ::testing::Test {
protected:
    // testlib_checker ends as the input's first line says, writing its second to standard error.
    TCheckerResult Check(const std::string& input, const std::string& command = Fixture("testlib_checker"),
                         std::uint32_t timeLimitMs = 20000) {
        // Output and answer are written empty, because the fixture ends as the input alone says.
        test::WriteFile(dir / "in", input);
        test::WriteFile(dir / "out", "");
        test::WriteFile(dir / "ans", "");
        return RunChecker(command, {dir / "in", dir / "out", dir / "ans"}, timeLimitMs, stop);
    }

    test::TTempDir dir;
    platform::TStopEvent stop;
};

// The score takes only a number from a points line: "points 0.25 half right" gives "0.25", while
// "points points_info=x" gives none yet stays Partial.
TEST_F(CheckerTest, TestlibExitCodesGiveTheVerdict) {
    struct {
        std::string input;
        TCheckerVerdict verdict;
        std::string rejection, score, failure, firstLine;
    } cases[] = {
        {"0\nok fine\n", TCheckerVerdict::Accepted, "", "", "", "ok fine"},
        {"1\nwrong answer 3 != 4\n", TCheckerVerdict::Wrong, "wrong answer", "", "", "wrong answer 3 != 4"},
        {"2\n", TCheckerVerdict::Wrong, "presentation error", "", "", ""},
        {"7\npoints 0.25 half right\n", TCheckerVerdict::Partial, "", "0.25", "", "points 0.25 half right"},
        {"7\npoints points_info=x\n", TCheckerVerdict::Partial, "", "", "", "points points_info=x"},
        // The checker's own failure, or any code it has no meaning for, is never a verdict.
        {"3\nFAIL bad input\n", TCheckerVerdict::Failed, "", "", "exit code 3, the checker's own failure",
         "FAIL bad input"},
        {"5\n", TCheckerVerdict::Failed, "", "", "exit code 5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const TCheckerResult result = Check(c.input);
        EXPECT_EQ(result.verdict, c.verdict);
        EXPECT_EQ(result.rejection, c.rejection);
        EXPECT_EQ(result.score, c.score);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(result.firstStderrLine, c.firstLine);
        EXPECT_FALSE(result.cannotRun);
    }
}

// The 200 ms limit ends a checker asked to sleep 20000 ms. Stop is raised last because it stays
// raised, which turns even an accepting input into Stopped.
TEST_F(CheckerTest, ACheckerThatCannotJudgeGivesNoVerdict) {
    const TCheckerResult late = Check("", Fixture("sleep_ms") + " 20000", 200);
    EXPECT_EQ(late.verdict, TCheckerVerdict::Failed);
    EXPECT_EQ(late.failure, "it ran past its time limit of 200 ms");

    const TCheckerResult missing = Check("", dir / "no-such-checker");
    EXPECT_EQ(missing.verdict, TCheckerVerdict::Failed);
    EXPECT_EQ(missing.failure.rfind("cannot start (", 0), 0u) << missing.failure;

    const TCheckerResult crashed = Check("", Fixture("crash"));
    EXPECT_EQ(crashed.verdict, TCheckerVerdict::Failed);
    EXPECT_FALSE(crashed.failure.empty());

    stop.Raise();
    EXPECT_EQ(Check("0\n").verdict, TCheckerVerdict::Stopped);
}

}  // namespace
}  // namespace tavro
