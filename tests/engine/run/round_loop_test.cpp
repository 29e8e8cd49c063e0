/*
 * Tests TRoundLoop directly, without TComparison. The fixture's Run opens a scratch root at
 * dir/Temp and makes one stop event per worker. It hands the loop a callback that builds each
 * round's commands: a generator printing the round number, a summing standard, and a summing
 * contestant, except in the failing round, where it crashes. The callback also logs each round and
 * seed it is given. After the loop the root removes itself. The tests check in-order reporting,
 * stopping at the first failure, a stop set before the first round, and how seeds are handed out.
 */
#include <gtest/gtest.h>

#include "engine/platform/scratch_dir.h"
#include "engine/run/round_loop.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using test::Fixture;

class RoundLoopTest : public ::testing::Test {
protected:
    // Runs `rounds` rounds on `jobs` workers; round `failing` (0: none) has a contestant that crashes.
    TLoopEnd Run(unsigned jobs, std::uint32_t rounds, std::uint32_t failing = 0) {
        std::string error;
        std::optional<platform::TScratchDir> root = platform::TScratchDir::Open(dir / "Temp", true, error);
        EXPECT_TRUE(root) << error;
        std::vector<std::unique_ptr<platform::TStopEvent>> stops;
        // Each event sits behind a unique_ptr, so its address stays fixed while the vector grows.
        for (unsigned k = 0; k < jobs; ++k) stops.push_back(std::make_unique<platform::TStopEvent>());
        TRoundLoop loop(options, *root, stops, userStop);
        TRunSettings settings;
        settings.repeatCount = rounds;
        settings.timeLimitMs = 20000;
        TResultFile resultFile;
        auto inputsFor = [&](std::uint32_t round, std::uint64_t seed) {
            // seeds records every call, so a repeated or skipped round would show in its length
            // and order.
            seeds.push_back({round, seed});
            TRoundInputs inputs;
            inputs.commands.generator = Fixture("print_args") + " " + std::to_string(round);
            inputs.commands.standard = Fixture("sum");
            inputs.commands.contestant = round == failing ? Fixture("crash") : Fixture("sum");
            return inputs;
        };
        TLoopEnd end = loop.Run(
            settings, inputsFor, [] { return false; }, resultFile, sink);
        root->RemoveSelf();
        return end;
    }
    std::vector<std::string> RoundHeaders() const {
        std::vector<std::string> headers;
        for (const std::string& line : sink.lines)
            if (line[0] == '#') headers.push_back(line);
        return headers;
    }

    test::TTempDir dir;
    TRunOptions options;
    std::atomic<bool> userStop{false};
    test::TRecordingSink sink;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> seeds;
};

TEST_F(RoundLoopTest, OneWorkerOrManyReportEveryRoundInOrder) {
    for (unsigned jobs : {1u, 4u}) {
        SCOPED_TRACE(jobs);
        // The sink is reset so each worker count is checked on its own output.
        sink = {};
        const TLoopEnd end = Run(jobs, 12);
        EXPECT_FALSE(end.stoppedAt);
        EXPECT_EQ(end.cannotRun, "");
        ASSERT_EQ(sink.lines.size(), 12u * 7);
        ASSERT_EQ(sink.rounds.size(), 12u);
        for (std::uint32_t i = 0; i < 12; ++i) {
            EXPECT_EQ(sink.lines[i * 7 + 1], "#" + std::to_string(i + 1) + ":");
            EXPECT_EQ(sink.rounds[i].round, i + 1);
            EXPECT_TRUE(sink.rounds[i].Passed());
        }
    }
    // Each worker's folder goes with it.
    EXPECT_FALSE(test::PathExists(dir / "Temp/job-1"));
}

TEST_F(RoundLoopTest, StopOnFailureEndsAtTheFirstFailingRoundHoweverManyWorkers) {
    options.stopOnFailure = true;
    for (unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE(jobs);
        sink = {};
        // With 40 rounds and round 5 crashing, only rounds 1 to 5 reach the sink, whether one
        // worker or three run them.
        const TLoopEnd end = Run(jobs, 40, 5);
        EXPECT_FALSE(end.stoppedAt);
        ASSERT_EQ(sink.rounds.size(), 5u);
        EXPECT_EQ(sink.rounds.back().round, 5u);
        EXPECT_EQ(RoundHeaders().size(), 5u);
        EXPECT_EQ(sink.lines.back(), "Stopped at the first failure, round 5: the contestant's program failed.\n");
    }
}

TEST_F(RoundLoopTest, AStopBeforeTheFirstRoundRunsNothing) {
    // The stop is set before Run, so the loop reports round 1 as where it stopped and writes
    // nothing.
    userStop = true;
    for (unsigned jobs : {1u, 2u}) {
        sink = {};
        const TLoopEnd end = Run(jobs, 5);
        ASSERT_TRUE(end.stoppedAt);
        EXPECT_EQ(*end.stoppedAt, 1u);
        EXPECT_TRUE(sink.lines.empty());
    }
}

TEST_F(RoundLoopTest, EachRoundIsGivenItsSeedOnceAndItsResultShowsIt) {
    options.expandPlaceholders = true;
    options.seed = 99;
    options.firstRound = 7;
    // Two workers run six rounds starting at round 7, so the seeds cover rounds 7 to 12.
    Run(2, 6);
    ASSERT_EQ(seeds.size(), 6u);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        EXPECT_EQ(seeds[i].first, 7 + i);  // handed out in round order
        // Each logged seed must equal RoundSeedOf for its round, so the seeds depend only on
        // options and round number, not on which worker ran it.
        EXPECT_EQ(seeds[i].second, RoundSeedOf(options, seeds[i].first));
        EXPECT_EQ(sink.rounds[i].seed, seeds[i].second);
    }
}

}  // namespace
}  // namespace tavro
