#include <gtest/gtest.h>

#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "tests/support/test_support.h"

namespace tavro::platform {
namespace {

using test::Fixture;

// A program with its standard error through a pipe the wait drains.
struct TDrainedRun {
    TWaitStatus status;
    TProcessEnd end;
    std::string stdoutText;
    std::string stderrText;
};

TDrainedRun RunDrained(const std::string& typed, std::vector<std::string> argv, std::size_t typedWords,
                       const test::TTempDir& dir) {
    TOpenResult in = OpenNullDevice(false);
    TOpenResult out = CreateForWriting(dir / "out.txt");
    TFileHandle errRead, errWrite;
    EXPECT_EQ(CreatePipe(errRead, errWrite), "");
    TSpawnRequest request;
    request.typedCommand = typed;
    request.typedWords = typedWords;
    request.argv = std::move(argv);
    request.stdinHandle = in.file.Native();
    request.stdoutHandle = out.file.Native();
    request.stderrHandle = errWrite.Native();
    std::string error;
    std::optional<TChildProcess> child = TChildProcess::Spawn(request, error);
    EXPECT_TRUE(child) << error;
    if (!child) return {};
    errWrite.Close();
    TOutputDrain drain;
    drain.pipe = errRead.Native();
    drain.cap = 100;
    TDrainedRun run;
    run.status = child->Wait(std::chrono::milliseconds(60000), kNoHandle, &drain);
    run.end = child->KillGroupAndReap();
    out.file.Close();
    run.stdoutText = test::ReadFile(dir / "out.txt");
    run.stderrText = drain.text;
    return run;
}

TEST(ProcessWindowsTest, TheDrainKeepsTheStartAndNeverHoldsTheWaitUp) {
    test::TTempDir dir;
    // Megabytes to standard error: the program never blocks on the pipe.
    TDrainedRun flood = RunDrained({}, {Fixture("stderr_flood"), "8"}, 0, dir);
    EXPECT_EQ(flood.status, TWaitStatus::Ended);
    EXPECT_EQ(flood.end.exitCode, 1u);
    EXPECT_EQ(flood.stderrText.size(), 100u);
    EXPECT_EQ(flood.stderrText.rfind("wrong answer: flood follows\n", 0), 0u);
    // A descendant that keeps the pipe open for a minute: the wait ends with the program.
    TDrainedRun left = RunDrained({}, {Fixture("linger"), dir / "late", "60000", "wait"}, 0, dir);
    EXPECT_EQ(left.status, TWaitStatus::Ended);
    EXPECT_EQ(left.end.exitCode, 0u);
}

TEST(ProcessWindowsTest, WordsTheToolAddsAreQuotedAfterTheTypedText) {
    test::TTempDir dir;
    const std::string typed = Fixture("print_args") + " \"typed words\"";
    TDrainedRun run =
        RunDrained(typed, {Fixture("print_args"), "typed words", "in put.txt", "a\"b", "c:\\dir\\", ""}, 2, dir);
    EXPECT_EQ(run.stdoutText, "typed words\nin put.txt\na\"b\nc:\\dir\\\n\n");
    // Nothing typed: every word is quoted, the program's too.
    run = RunDrained({}, {Fixture("print_args"), "two words"}, 0, dir);
    EXPECT_EQ(run.stdoutText, "two words\n");
}

}  // namespace
}  // namespace tavro::platform
