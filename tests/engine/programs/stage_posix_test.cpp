/*
 * Tests the POSIX-only endings of RunStage through the RunStageTest fixture, which opens a scratch
 * folder and binds the stage to Input.txt and Output.txt. One test checks the report line for
 * programs that cannot start; the other forces the wait without pidfds and checks the time limit,
 * a normal finish, a runtime error and a stop on that path.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>
#include <tuple>

#include "engine/platform/process.h"
#include "engine/report/report_lines.h"
#include "tests/engine/programs/run_stage_test.h"

namespace tavro {
namespace {

using test::Fixture;

// What a POSIX system refuses to start, and how the shell's quoting fails.
TEST_F(RunStageTest, WhatCannotBeStartedSaysWhy) {
    // Non-generator stages open Input.txt for reading, so it has to exist first.
    test::WriteFile(dir / "Input.txt", "1 2 3\n");
    // A folder and a plain text file are refused with "Permission denied", while an unbalanced
    // quote fails while the command line is parsed.
    const std::tuple<TStageKind, std::string, const char*> cases[] = {
        {skStandard, dir.Path(), R"(Executing Standard Program: Cannot start \(Permission denied\)\.\n)"},
        {skStandard, dir / "Input.txt", R"(Executing Standard Program: Cannot start \(Permission denied\)\.\n)"},
        {skGenerator, "gen 'x", R"(Executing Data generated Program: Cannot start \(unbalanced single quote\)\.\n)"},
    };
    for (const auto& [kind, command, line] : cases) {
        const std::string said = StageLine(kind, Run(kind, command));
        EXPECT_TRUE(std::regex_match(said, std::regex(line))) << command << " gave: " << said;
    }
}

// Kernels without pidfds (or a tool out of descriptors) still get the time
// limit, Stop and the right ending.
TEST_F(RunStageTest, WithoutPidfdsTheWaitStillKeepsTimeAndStops) {
    // The pidfd-less wait stays switched on until the matching call at the end; the checks in
    // between are EXPECTs, so that call is still reached when they fail.
    platform::WaitWithoutPidfds(true);
    test::WriteFile(dir / "Input.txt", "4 5\n");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(skContestant, Fixture("sleep_ms") + " 60000", 300).kind, soTimeLimitExceeded);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(Run(skContestant, Fixture("sum"), 5000).kind, soFinished);
    EXPECT_EQ(Output(), "9\n");
    // Exit code 4 is reported as "Runtime error at4."
    EXPECT_EQ(StageLine(skStandard, Run(skStandard, Fixture("exit_with") + " 4")),
              "Executing Standard Program: Runtime error at4.\n");
    // A program that stops itself still runs out of its 300 ms limit.
    EXPECT_EQ(Run(skContestant, Fixture("stop_self") + " traced", 300).kind, soTimeLimitExceeded);
    // The stop comes 200 ms into an unlimited 60 s sleep, so only the stop can end the wait.
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.Raise();
    });
    EXPECT_EQ(Run(skStandard, Fixture("sleep_ms") + " 60000").kind, soStopped);
    stopper.join();
    platform::WaitWithoutPidfds(false);
}

}  // namespace
}  // namespace tavro
