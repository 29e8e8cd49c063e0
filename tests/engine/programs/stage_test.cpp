#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "engine/platform/scratch_dir.h"
#include "engine/platform/stop_event.h"
#include "engine/report/report_lines.h"
#include "engine/programs/stage.h"
#include "tests/engine/programs/run_stage_test.h"
#include "tests/support/system_words.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using test::Fixture;

TEST_F(RunStageTest, EveryWayAProgramEndsHasItsReportLine) {
    test::WriteFile(dir / "Input.txt", "1 2 3\n");
    struct TCase {
        TStageKind kind;
        std::string command;
        std::uint32_t limit;
        std::string line;  // a regular expression
    };
    const TCase cases[] = {
        {skStandard, Fixture("sum"), kNoTimeLimit, R"(Executing Standard Program: \d+ms\.\n)"},
        {skContestant, Fixture("exit_with") + " 3", 5000, R"(Executing Contestant's Program: Runtime error at3\.\n)"},
        {skStandard, Fixture("exit_with") + " 255", kNoTimeLimit,
         R"(Executing Standard Program: Runtime error at255\.\n)"},
        {skContestant, Fixture("crash"), 5000,
         "Executing Contestant's Program: Runtime error at" + test::CrashExitStatus() + R"(\.\n)"},
        {skContestant, Fixture("sleep_ms") + " 10000", 100,
         R"(Executing Contestant's Program: Time limit exceeded\.\n)"},
        {skContestant, "Path...", 1000,
         R"(Executing Contestant's Program: Cannot start \()" + test::NoSuchFileReason() + R"(\)\.\n)"},
        {skStandard, "", kNoTimeLimit, R"(Executing Standard Program: Cannot start \(empty command line\)\.\n)"},
    };
    for (const TCase& c : cases) {
        std::string line = StageLine(c.kind, Run(c.kind, c.command, c.limit));
        EXPECT_TRUE(std::regex_match(line, std::regex(c.line))) << c.command << " gave: " << line;
    }
}

TEST_F(RunStageTest, StreamsAreBoundToTheScratchFiles) {
    // The generator reads nothing: its input is empty, not the tool's terminal.
    EXPECT_EQ(Run(skGenerator, Fixture("count_stdin")).kind, soFinished);
    EXPECT_EQ(Input(), "0\n");
    // Arguments reach the program, quoting honoured.
    Run(skGenerator, Fixture("print_args") + " 20 \"two words\"");
    EXPECT_EQ(Input(), "20\ntwo words\n");
    // The others read the generator's output and write their own file.
    Run(skStandard, Fixture("count_stdin"));
    EXPECT_EQ(Output(), "13\n");
    // Standard error is not captured.
    Run(skContestant, Fixture("stderr_talker"), 5000);
    EXPECT_EQ(Output(), "to stdout\n");
    // A program that writes nothing leaves an empty file, not an earlier one's output.
    Run(skContestant, Fixture("write_bytes") + " 0", 5000);
    EXPECT_EQ(Output(), "");
}

TEST_F(RunStageTest, TimeLimitZeroAndNoLimit) {
    test::WriteFile(dir / "Input.txt", "");
    EXPECT_EQ(Run(skContestant, Fixture("sleep_ms") + " 2000", 0).kind, soTimeLimitExceeded);
    EXPECT_EQ(Run(skContestant, Fixture("sleep_ms") + " 300", kNoTimeLimit).kind, soFinished);
}

TEST_F(RunStageTest, UserTimeIsCpuTimeNotWaitingTime) {
    test::WriteFile(dir / "Input.txt", "");
    TStageOutcome sleeper = Run(skContestant, Fixture("sleep_ms") + " 400", 5000);
    ASSERT_EQ(sleeper.kind, soFinished);
    EXPECT_LT(sleeper.UserTimeMs(), 100);
    TStageOutcome burner = Run(skContestant, Fixture("burn_ms") + " 300", 20000);
    ASSERT_EQ(burner.kind, soFinished);
    EXPECT_GE(burner.UserTimeMs(), 200);
}

TEST_F(RunStageTest, NothingAProgramStartedOutlivesItsStage) {
    test::WriteFile(dir / "Input.txt", "");
    // Out of time: the program and the child it started are both killed.
    TStageOutcome killed = Run(skContestant, Fixture("linger") + " " + (dir / "late1") + " 400", 200);
    EXPECT_EQ(killed.kind, soTimeLimitExceeded);
    int grandchild = std::stoi(Output());
    EXPECT_TRUE(test::ProcessGoneSoon(grandchild));
    // Ended by itself, leaving a child behind: the child goes too.
    TStageOutcome ended = Run(skStandard, Fixture("linger") + " " + (dir / "late2") + " 400 wait");
    EXPECT_EQ(ended.kind, soFinished);
    EXPECT_TRUE(test::ProcessGoneSoon(std::stoi(Output())));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_FALSE(test::PathExists(dir / "late1"));
    EXPECT_FALSE(test::PathExists(dir / "late2"));
}

TEST_F(RunStageTest, AStopRequestEndsAStageWithoutLimit) {
    test::WriteFile(dir / "Input.txt", "");
    // Raised once the program runs (it prints its child's pid): a start can
    // take longer than any fixed wait on a busy machine or under Wine.
    std::thread stopper([this] {
        for (int i = 0; i < 3000 && Output().find('\n') == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stop.Raise();
    });
    TStageOutcome outcome = Run(skStandard, Fixture("linger") + " " + (dir / "late") + " 60000");
    stopper.join();
    EXPECT_EQ(outcome.kind, soStopped);
    EXPECT_TRUE(test::ProcessGoneSoon(std::stoi(Output())));
    // Once raised, later stages do not start at all.
    EXPECT_EQ(Run(skGenerator, Fixture("print_args") + " x").kind, soStopped);
}

}  // namespace
}  // namespace tavro
