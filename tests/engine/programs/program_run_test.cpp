/*
 * Tests RunProgram, which starts one program from a parsed command line and reports how it ended,
 * how long it ran, and the start of its standard error. The fixture sends stdin and stdout to the
 * null device and routes each run through a stop event, so only the end kind, the measurements and
 * the kept stderr are examined. Further tests cover SetSystemLimits, which turns stage limits into
 * backstop fields on a spawn request, and FirstLineOf.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/files.h"
#include "engine/platform/stop_event.h"
#include "engine/programs/command_line.h"
#include "engine/programs/program_run.h"
#include "tests/support/system_words.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using test::Fixture;

class ProgramRunTest : public ::testing::Test {
protected:
    // Runs with the fixture's own stop event; RunWith lets a test pass a different one.
    TProgramEnd Run(const std::string& command, std::uint32_t timeLimitMs = kNoTimeLimit,
                    TStderr stderrUse = TStderr::ToolsOwn) {
        return RunWith(stop, command, timeLimitMs, stderrUse);
    }
    TProgramEnd RunWith(const platform::TStopEvent& stopEvent, const std::string& command,
                        std::uint32_t timeLimitMs = kNoTimeLimit, TStderr stderrUse = TStderr::ToolsOwn) {
        platform::TSpawnRequest request;
        // The command is split by ParseCommandLine, so quoting follows its rules.
        request.argv = ParseCommandLine(command).argv;
        request.stdinHandle = null.file.Native();
        request.stdoutHandle = nullOut.file.Native();
        TStageLimits limits;
        limits.timeLimitMs = timeLimitMs;
        return RunProgram(std::move(request), limits, stopEvent, stderrUse);
    }

    // The first null device is given as stdin and the second as stdout; both stay open for the
    // fixture's lifetime.
    platform::TOpenResult null = platform::OpenNullDevice(false);
    platform::TOpenResult nullOut = platform::OpenNullDevice(true);
    platform::TStopEvent stop;
    test::TTempDir dir;
};

TEST_F(ProgramRunTest, AnEndedProgramIsMeasured) {
    const TProgramEnd exited = Run(Fixture("exit_with") + " 5");
    ASSERT_EQ(exited.kind, TProgramEndKind::Ended) << exited.error;
    EXPECT_EQ(exited.process.exitCode, 5u);
    EXPECT_EQ(exited.process.cause, platform::TEndCause::Exited);

    const TProgramEnd burner = Run(Fixture("burn_ms") + " 200");
    ASSERT_EQ(burner.kind, TProgramEndKind::Ended) << burner.error;
    // 200 ms of burning must show at least 150 ms of user time and wall time.
    EXPECT_GE(burner.process.userTimeMicros, 150000);
    EXPECT_GE(burner.wallTimeMs, 150);
    // Peak memory is checked only on systems where it is reported.
    if (test::PeakMemoryIsReported()) {
        EXPECT_GT(burner.process.peakMemoryKb, 0);
    }
}

TEST_F(ProgramRunTest, AProgramOutOfTimeIsKilledWithWhatItUsedMeasured) {
    const auto started = std::chrono::steady_clock::now();
    const TProgramEnd end = Run(Fixture("burn_ms") + " 20000", 300);
    ASSERT_EQ(end.kind, TProgramEndKind::OutOfTime) << end.error;
    // The program would burn 20 s but is killed at 300 ms, so it must return well within 10 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_GE(end.wallTimeMs, 300);
    // What it burnt before the kill is still counted: judges need it.
    EXPECT_GT(end.process.userTimeMicros + end.process.systemTimeMicros, 0);
}

TEST_F(ProgramRunTest, NothingStartsOnceTheStopIsRaisedAndAStopEndsAWait) {
    stop.Raise();
    // With the stop raised beforehand, the run ends as Stopped without the program starting.
    EXPECT_EQ(Run(Fixture("exit_with") + " 0").kind, TProgramEndKind::Stopped);

    platform::TStopEvent later;
    std::thread raiser([&later] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        later.Raise();
    });
    const auto started = std::chrono::steady_clock::now();
    // The stop is raised 200 ms after the start, while the program would sleep 20 s, so the wait
    // must end early.
    const TProgramEnd end = RunWith(later, Fixture("sleep_ms") + " 20000");
    raiser.join();
    EXPECT_EQ(end.kind, TProgramEndKind::Stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST_F(ProgramRunTest, AProgramThatCannotStartSaysWhy) {
    const TProgramEnd end = Run(dir / "no-such-program");
    EXPECT_EQ(end.kind, TProgramEndKind::CannotStart);
    EXPECT_FALSE(end.error.empty());
}

TEST_F(ProgramRunTest, OnlyTheStartOfStandardErrorIsKeptAndAFloodNeverBlocks) {
    const TProgramEnd talker = Run(Fixture("stderr_talker"), kNoTimeLimit, TStderr::KeepStart);
    ASSERT_EQ(talker.kind, TProgramEndKind::Ended);
    EXPECT_EQ(talker.stderrStart, "to stderr\n");
    // With the default ToolsOwn, nothing is kept from standard error.
    EXPECT_EQ(Run(Fixture("stderr_talker")).stderrStart, "");

    const TProgramEnd flood = Run(Fixture("stderr_flood") + " 8", 20000, TStderr::KeepStart);
    ASSERT_EQ(flood.kind, TProgramEndKind::Ended) << "a program writing much to standard error must not stall";
    EXPECT_EQ(flood.process.exitCode, 1u);
    // Only the first 4096 bytes at most are kept, yet the program still runs to its own exit code
    // 1.
    EXPECT_LE(flood.stderrStart.size(), 4096u);
    EXPECT_EQ(FirstLineOf(flood.stderrStart), "wrong answer: flood follows");
}

TEST(SystemLimits, EachLimitSetsItsBackstopAndNoneSetsNothing) {
    platform::TSpawnRequest none;
    SetSystemLimits({}, none);
    // With no limits set, every backstop field stays 0.
    EXPECT_EQ(none.addressSpaceBytes, 0u);
    EXPECT_EQ(none.cpuSeconds, 0u);
    EXPECT_EQ(none.fileSizeBytes, 0u);
    EXPECT_EQ(none.stackBytes, 0u);

    TStageLimits limits;
    limits.memoryLimitKb = 1024;
    limits.outputLimitBytes = 1000;
    limits.cpuTimeLimitMs = 1001;
    limits.stackBytes = platform::kUnlimitedStack;
    platform::TSpawnRequest request;
    SetSystemLimits(limits, request);
    // Backstops sit above what is judged, so the judgement is made on the measurement.
    EXPECT_GT(request.addressSpaceBytes, 1024u * 1024);
    // 1001 ms rounds up to 2 seconds.
    EXPECT_EQ(request.cpuSeconds, 2u);  // the next whole second
    // An output limit of 1000 bytes must give a file-size backstop above 2000.
    EXPECT_GT(request.fileSizeBytes, 2000u);
    EXPECT_EQ(request.stackBytes, platform::kUnlimitedStack);
}

// Both \n and \r\n end the first line, and text starting with a line break gives an empty line.
TEST(FirstLineOf, StopsAtEitherLineEnd) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"one", "one"}, {"one\ntwo", "one"}, {"one\r\ntwo", "one"}, {"\nsecond", ""}};
    for (const auto& [text, line] : cases) EXPECT_EQ(FirstLineOf(text), line) << text;
}

}  // namespace
}  // namespace tavro
