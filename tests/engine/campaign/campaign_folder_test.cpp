/*
 * Tests TCampaignFolder, a folder that campaign ranges share. A failure is stored once per
 * distinct input, together with every hit on it. Each range's progress is written and read back,
 * and a stop request keeps its reason. Summarize merges all of this and names files it cannot
 * read. Eight writers at once must lose nothing, and CampaignRangeName must depend only on the
 * seed, the rounds and the command words that define the work.
 */
#include "engine/campaign/campaign_folder.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/test_support.h"

namespace tavro {
namespace {

// Seed, category and words are fixed; only range and round vary, and the rerun line carries the
// round.
TCampaignHit Hit(const std::string& range, std::uint32_t round) {
    TCampaignHit hit;
    hit.range = range;
    hit.round = round;
    hit.seed = 42;
    hit.category = "different";
    hit.words = "wrong answer";
    hit.rerun = "tavro --first-round " + std::to_string(round);
    return hit;
}

TEST(CampaignFolderTest, ADistinctInputIsKeptOnceWithEveryRoundThatHitIt) {
    test::TTempDir dir;
    TCampaignFolder folder(dir / "camp");
    ASSERT_EQ(folder.Open(), "");
    // Two ranges hit "1 2" (one of them twice, as a range started again
    // would), one hits a larger input.
    EXPECT_EQ(folder.RecordFailure("1 2\n", Hit("a", 7)), "");
    EXPECT_EQ(folder.RecordFailure("1 2\n", Hit("b", 107)), "");
    // A repeat of the same range and round adds no round: four records give 3 failing rounds.
    EXPECT_EQ(folder.RecordFailure("1 2\n", Hit("b", 107)), "");
    EXPECT_EQ(folder.RecordFailure("10 20 30\n", Hit("a", 3)), "");

    TCampaignSummary summary = folder.Summarize();
    ASSERT_EQ(summary.failures.size(), 2u);
    EXPECT_EQ(summary.failingRounds, 3u);
    // Smallest input first, its hits in range then round order.
    const TCampaignFailure& smallest = summary.failures[0];
    // "1 2\n" is 4 bytes; the other input, "10 20 30\n", is 9.
    EXPECT_EQ(smallest.inputBytes, 4u);
    ASSERT_EQ(smallest.hits.size(), 2u);
    EXPECT_EQ(smallest.hits[0].range, "a");
    EXPECT_EQ(smallest.hits[1].round, 107u);
    EXPECT_EQ(smallest.hits[1].rerun, "tavro --first-round 107");
    // Each distinct input is saved as failures/<inputHash>.in.
    EXPECT_EQ(test::ReadFile(dir / ("camp/failures/" + smallest.inputHash + ".in")), "1 2\n");
    EXPECT_EQ(summary.failures[1].inputBytes, 9u);
    // A command line with bytes that are no UTF-8 still makes a hit.
    TCampaignHit odd = Hit("c", 1);
    odd.rerun = "tavro --gen 'gen \xff'";
    // The hit with a non-UTF-8 byte is still recorded, raising failing rounds from 3 to 4.
    EXPECT_EQ(folder.RecordFailure("1 2\n", odd), "");
    EXPECT_EQ(folder.Summarize().failingRounds, 4u);
    EXPECT_TRUE(summary.unreadable.empty());
}

TEST(CampaignFolderTest, ProgressComesBackAsWrittenAndRangesAddUp) {
    test::TTempDir dir;
    TCampaignFolder folder(dir / "camp");
    ASSERT_EQ(folder.Open(), "");
    EXPECT_FALSE(folder.ReadProgress("r1").has_value());
    TRangeProgress one;
    one.range = "r1";
    // The largest 64-bit seed must come back unchanged.
    one.seed = 18446744073709551615ull;
    one.firstRound = 1;
    one.lastRound = 100;
    one.lastRoundDone = 60;
    one.roundsDone = 60;
    one.failures = 2;
    one.busySeconds = 2;
    one.host = "node-1";
    ASSERT_EQ(folder.WriteProgress(one), "");
    TRangeProgress two = one;
    two.range = "r2";
    // Unset optional fields must come back unset, as the check on r2's lastRound shows.
    two.seed.reset();
    two.lastRound.reset();
    two.roundsDone = 40;
    two.busySeconds = 4;
    two.finished = true;
    ASSERT_EQ(folder.WriteProgress(two), "");

    std::optional<TRangeProgress> back = folder.ReadProgress("r1");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->seed, one.seed);
    EXPECT_EQ(back->lastRound, 100u);
    EXPECT_EQ(back->lastRoundDone, 60u);
    EXPECT_EQ(back->host, "node-1");
    EXPECT_FALSE(back->finished);
    EXPECT_FALSE(folder.ReadProgress("r2")->lastRound.has_value());

    TCampaignSummary summary = folder.Summarize();
    ASSERT_EQ(summary.ranges.size(), 2u);
    // Rounds add across ranges: 60 + 40 = 100.
    EXPECT_EQ(summary.rounds, 100u);
    // Each range's rate is its rounds over its busy seconds, and the rates add: 60/2 + 40/4 = 40.
    EXPECT_DOUBLE_EQ(summary.roundsPerSecond, 30.0 + 10.0);
    EXPECT_FALSE(summary.stopped);
}

TEST(CampaignFolderTest, StopIsSeenWithItsReasonAndBadFilesAreNamedNotFatal) {
    test::TTempDir dir;
    TCampaignFolder folder(dir / "camp");
    ASSERT_EQ(folder.Open(), "");
    EXPECT_FALSE(folder.StopRequested());
    ASSERT_EQ(folder.RequestStop("range r3 failed in round 9"), "");
    EXPECT_TRUE(folder.StopRequested());
    // A file torn by something else, and a writer's temporary file.
    test::WriteFile(dir / "camp/ranges/broken.json", "{\"range\": ");
    // The torn JSON is named as unreadable. The '.tmp-' writer file is not reported and adds no
    // range.
    test::WriteFile(dir / "camp/ranges/r9.json.tmp-0123456789abcdef", "{");
    TCampaignSummary summary = folder.Summarize();
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.stopReason, "range r3 failed in round 9");
    EXPECT_TRUE(summary.ranges.empty());
    ASSERT_EQ(summary.unreadable.size(), 1u);
    EXPECT_NE(summary.unreadable[0].find("broken.json"), std::string::npos);
}

TEST(CampaignFolderTest, ManyWritersAtOnceLoseAndTearNothing) {
    test::TTempDir dir;
    TCampaignFolder folder(dir / "camp");
    ASSERT_EQ(folder.Open(), "");
    // Eight writers of 40 rounds each record a failure every round on input round % 5. That makes
    // 5 distinct inputs and 320 failing rounds; each range ends at 40 rounds done, for 320 in all.
    constexpr int kWriters = 8, kRounds = 40;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&folder, w] {
            TRangeProgress progress;
            progress.range = "r" + std::to_string(w);
            for (int round = 1; round <= kRounds; ++round) {
                progress.lastRoundDone = round;
                progress.roundsDone = round;
                EXPECT_EQ(folder.WriteProgress(progress), "");
                // Every writer hits the same few inputs.
                EXPECT_EQ(folder.RecordFailure(std::to_string(round % 5) + "\n", Hit(progress.range, round)), "");
            }
        });
    for (std::thread& writer : writers) writer.join();
    TCampaignSummary summary = folder.Summarize();
    EXPECT_TRUE(summary.unreadable.empty());
    EXPECT_EQ(summary.ranges.size(), static_cast<std::size_t>(kWriters));
    EXPECT_EQ(summary.rounds, static_cast<std::uint64_t>(kWriters * kRounds));
    EXPECT_EQ(summary.failures.size(), 5u);
    EXPECT_EQ(summary.failingRounds, static_cast<std::uint64_t>(kWriters * kRounds));
}

TEST(CampaignFolderTest, ARangeIsNamedByItsRoundsSeedAndCommandNotByWhereOrHowWideItRuns) {
    const std::vector<std::string> args = {"/usr/bin/tavro", "--gen",      "gen {seed}", "--sol",
                                           "fast",           "--campaign", "/mnt/a"};
    // Arguments are the command words, the seed, the first round and the last round.
    const std::string name = CampaignRangeName(args, 42, 1, 100);
    std::vector<std::string> elsewhere = args;
    // The program path, the campaign folder and an added --jobs 8 leave the name unchanged; seed,
    // rounds and contestant change it.
    elsewhere[0] = "./tavro";
    elsewhere[6] = "/net/b";
    elsewhere.insert(elsewhere.end(), {"--jobs", "8"});
    EXPECT_EQ(CampaignRangeName(elsewhere, 42, 1, 100), name);
    EXPECT_NE(CampaignRangeName(args, 43, 1, 100), name);
    EXPECT_NE(CampaignRangeName(args, 42, 101, 200), name);
    EXPECT_NE(CampaignRangeName(args, 42, 1, std::nullopt), name);
    std::vector<std::string> other = args;
    other[4] = "slow";
    EXPECT_NE(CampaignRangeName(other, 42, 1, 100), name);
    // It names files: nothing a file name cannot hold.
    EXPECT_EQ(name.find_first_of("/\\: "), std::string::npos) << name;
}

}  // namespace
}  // namespace tavro
