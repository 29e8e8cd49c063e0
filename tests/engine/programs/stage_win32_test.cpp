#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <windows.h>

#include "engine/platform/files.h"
#include "engine/platform/scratch_dir.h"
#include "engine/platform/stop_event.h"
#include "engine/platform/wide_text_win32.h"
#include "engine/report/report_lines.h"
#include "engine/programs/stage.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using test::Fixture;

// Whether the process with this id ends within a few seconds (or is gone).
bool EndsSoon(DWORD id) {
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!process) return true;
    const bool ended = ::WaitForSingleObject(process, 5000) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

class RunStageWindowsTest : public ::testing::Test {
protected:
    TStageOutcome Run(TStageKind kind, const std::string& command, std::uint32_t timeLimitMs = kNoTimeLimit) {
        TStageLimits limits;
        limits.timeLimitMs = timeLimitMs;
        std::string error;
        std::optional<platform::TScratchDir> scratch = platform::TScratchDir::Open(dir.Path(), false, error);
        EXPECT_TRUE(scratch) << error;
        platform::TOpenResult in = platform::OpenForReading(dir / "Input.txt");
        platform::TOpenResult out = scratch->CreateFresh("Output.txt");
        return RunStage(kind, command, &in.file, out.file, limits, stop);
    }
    std::string Output() const { return test::ReadFile(dir / "Output.txt"); }

    test::TTempDir dir;
    platform::TStopEvent stop;
};

TEST_F(RunStageWindowsTest, EveryWayAProgramEndsHasItsReportLine) {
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
        // An exception's code, printed signed.
        {skContestant, Fixture("crash"), 5000, R"(Executing Contestant's Program: Runtime error at-1073741819\.\n)"},
        // STILL_ACTIVE is an exit code like any other: the wait says whether it ran out of time.
        {skContestant, Fixture("exit_with") + " 259", 5000,
         R"(Executing Contestant's Program: Runtime error at259\.\n)"},
        {skContestant, Fixture("sleep_ms") + " 10000", 100,
         R"(Executing Contestant's Program: Time limit exceeded\.\n)"},
        {skContestant, Fixture("sleep_ms") + " 2000", 0, R"(Executing Contestant's Program: Time limit exceeded\.\n)"},
    };
    for (const TCase& c : cases) {
        std::string line = StageLine(c.kind, Run(c.kind, c.command, c.limit));
        EXPECT_TRUE(std::regex_match(line, std::regex(c.line))) << c.command << " gave: " << line;
    }
    TStageOutcome crash = Run(skContestant, Fixture("crash"), 5000);
    EXPECT_EQ(crash.causeInWords, "crashed: access violation (0xC0000005)");
    // The system's own words for why it cannot start.
    EXPECT_EQ(StageLine(skStandard, Run(skStandard, dir / "missing.exe")),
              "Executing Standard Program: Cannot start (" + platform::SystemMessage(ERROR_FILE_NOT_FOUND) + ").\n");
}

TEST_F(RunStageWindowsTest, ArgumentsReachTheProgramByTheCRuntimesRules) {
    test::WriteFile(dir / "Input.txt", "");
    // The C runtime's rules, not the POSIX shell's: single quotes are no quotes.
    Run(skStandard, Fixture("print_args") + " 20 \"two words\" 'x y' a\\\"b");
    EXPECT_EQ(Output(), "20\ntwo words\n'x\ny'\na\"b\n");
}

TEST_F(RunStageWindowsTest, OnlyTheStandardHandlesReachTheProgram) {
    test::WriteFile(dir / "Input.txt", "");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE open = ::CreateFileW(platform::Widen(dir / "held.txt").c_str(), GENERIC_WRITE, 0, &inherit, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    Run(skStandard, Fixture("handle_open") + " " + std::to_string(reinterpret_cast<INT_PTR>(open)));
    ::CloseHandle(open);
    EXPECT_EQ(Output(), "0\n");
}

TEST_F(RunStageWindowsTest, UserTimeIsCpuTimeNotWaitingTime) {
    test::WriteFile(dir / "Input.txt", "");
    TStageOutcome sleeper = Run(skContestant, Fixture("sleep_ms") + " 400", 5000);
    ASSERT_EQ(sleeper.kind, soFinished);
    EXPECT_LT(sleeper.UserTimeMs(), 100);
    TStageOutcome burner = Run(skContestant, Fixture("burn_ms") + " 300", 20000);
    ASSERT_EQ(burner.kind, soFinished);
    EXPECT_GE(burner.UserTimeMs(), 200);
}

TEST_F(RunStageWindowsTest, NothingAProgramStartedOutlivesItsStage) {
    test::WriteFile(dir / "Input.txt", "");
    // Each child would sleep a minute: ending within seconds, it was killed.
    // Out of time: the program and the child it started are both killed.
    TStageOutcome killed = Run(skContestant, Fixture("linger") + " " + (dir / "late1") + " 60000", 1000);
    EXPECT_EQ(killed.kind, soTimeLimitExceeded);
    EXPECT_TRUE(EndsSoon(static_cast<DWORD>(std::stoul(Output()))));
    // Ended by itself, leaving a child behind: the child goes too.
    TStageOutcome ended = Run(skStandard, Fixture("linger") + " " + (dir / "late2") + " 60000 wait");
    EXPECT_EQ(ended.kind, soFinished);
    EXPECT_TRUE(EndsSoon(static_cast<DWORD>(std::stoul(Output()))));
}

TEST_F(RunStageWindowsTest, AStopRequestEndsAStageWithoutLimit) {
    test::WriteFile(dir / "Input.txt", "");
    // Once the program has started its child: a start under Wine can take a while.
    std::thread stopper([this] {
        for (int i = 0; i < 500 && test::ReadFile(dir / "Output.txt").empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop.Raise();
    });
    TStageOutcome outcome = Run(skStandard, Fixture("linger") + " " + (dir / "late") + " 60000");
    stopper.join();
    EXPECT_EQ(outcome.kind, soStopped);
    EXPECT_TRUE(EndsSoon(static_cast<DWORD>(std::stoul(Output()))));
}

}  // namespace
}  // namespace tavro
