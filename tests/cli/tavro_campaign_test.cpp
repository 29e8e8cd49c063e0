// Ranges of one campaign: a range killed and started again, and a stop that
// reaches every range.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/platform/file_system.h"
#include "tests/cli/tavro_runner.h"

namespace tavro {
namespace {

using nlohmann::json;

// Rounds of at least 20 ms whose inputs repeat: one number from 1 to 9, the
// contestant wrong on the odd ones.
std::vector<std::string> RangeArgs(const std::string& campaign, const std::string& rounds) {
    return {"--gen",    test::Fixture("print_args") + " {1..9}",
            "--std",    test::Fixture("sleep_ms") + " 20",
            "--sol",    test::Fixture("sum_wrong"),
            "--seed",   "42",
            "--rounds", rounds,
            "--quiet",  "--campaign",
            campaign};
}

json Summary(const test::TTavroRunner& tavro, const std::string& campaign) {
    test::TCliResult r = tavro.Run({"campaign", campaign, "--json"});
    EXPECT_LE(r.exitCode, 1u) << r.err;
    return json::parse(r.out);
}

// The range's progress file, once it says some rounds are done.
bool WaitForProgress(const std::string& campaign) {
    for (int i = 0; i < 300; ++i) {
        std::string error;
        auto names = platform::RegularFileNames(campaign + "/ranges", error);
        if (names && !names->empty()) {
            std::optional<std::string> bytes = platform::ReadWholeFile(campaign + "/ranges/" + names->front());
            if (bytes && json::parse(*bytes, nullptr, false).value("lastRoundDone", 0) > 0) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(TavroCampaignTest, ARangeKilledAndStartedAgainGoesOnAndAddsNothingTwice) {
    test::TTavroRunner tavro;
    const std::string campaign = tavro.Dir() / "campaign";
    // What the same rounds give with no campaign.
    test::TCliResult plain =
        tavro.Run({"--gen", test::Fixture("print_args") + " {1..9}", "--std", test::Fixture("sleep_ms") + " 20",
                   "--sol", test::Fixture("sum_wrong"), "--seed", "42", "--rounds", "300", "--quiet"});
    std::smatch m;
    ASSERT_TRUE(std::regex_search(plain.out, m, std::regex(R"(300 rounds: (\d+) same, (\d+) different)"))) << plain.out;
    const unsigned different = std::stoul(m[2]);
    ASSERT_GT(different, 0u);

    platform::TChildProcess first = tavro.Start(RangeArgs(campaign, "300"));
    ASSERT_TRUE(WaitForProgress(campaign));
    first.KillGroupAndReap();
    test::TCliResult again = tavro.Run(RangeArgs(campaign, "300"));
    EXPECT_EQ(again.exitCode, 1u) << again.err;
    ASSERT_TRUE(std::regex_search(again.err, m, std::regex(R"(going on with this campaign's range after round (\d+))")))
        << again.err;
    EXPECT_GT(std::stoul(m[1]), 0u);

    json summary = Summary(tavro, campaign);
    ASSERT_EQ(summary["ranges"].size(), 1u);
    EXPECT_TRUE(summary["ranges"][0]["finished"].get<bool>());
    EXPECT_EQ(summary["rounds"], 300);
    EXPECT_EQ(summary["ranges"][0]["failures"], different);
    EXPECT_EQ(summary["failingRounds"], different);
    // Odd numbers only, each once, with every round that hit it once.
    EXPECT_LE(summary["failures"].size(), 5u);
    std::set<unsigned> rounds;
    for (const json& failure : summary["failures"]) {
        const std::string input = test::ReadFile(failure["input"].get<std::string>());
        EXPECT_EQ(std::stoi(input) % 2, 1) << input;
        for (const json& hit : failure["hits"]) {
            EXPECT_TRUE(rounds.insert(hit["round"].get<unsigned>()).second) << hit.dump();
            EXPECT_EQ(hit["failure"], "wrong answer");
            EXPECT_EQ(hit["rerun"].get<std::string>().find("--campaign"), std::string::npos);
        }
    }
    EXPECT_EQ(rounds.size(), different);

    // Started once more, the range is done and adds nothing.
    test::TCliResult done = tavro.Run(RangeArgs(campaign, "300"));
    EXPECT_EQ(done.exitCode, 1u);
    EXPECT_NE(done.err.find("rounds 1–300 of this campaign are done already"), std::string::npos) << done.err;
    EXPECT_EQ(Summary(tavro, campaign)["failingRounds"], different);

    // The summary for a person: each failure with the line that runs it again.
    test::TCliResult text = tavro.Run({"campaign", campaign});
    EXPECT_NE(text.out.find("1 ranges (1 finished), 300 rounds"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("    Re-run: "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Smallest failing input: " + campaign + "/failures/"), std::string::npos) << text.out;
}

TEST(TavroCampaignTest, AStopReachesEveryRangeAndAFailingRangeCanCallIt) {
    test::TTavroRunner tavro;
    const std::string campaign = tavro.Dir() / "campaign";
    std::vector<std::string> passing = RangeArgs(campaign, "100000");
    passing[5] = test::Fixture("sleep_ms") + " 20";  // a contestant that is always right
    platform::TChildProcess running = tavro.Start(passing);
    ASSERT_TRUE(WaitForProgress(campaign));
    const auto asked = std::chrono::steady_clock::now();
    test::TTavroRunner other;  // a folder of its own: the running range's output files are in this one
    EXPECT_EQ(other.Run({"campaign", campaign, "--stop"}).exitCode, 0u);
    test::TCliResult stopped = tavro.Finish(running);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(20));
    EXPECT_EQ(stopped.exitCode, 0u) << stopped.err;
    EXPECT_NE(stopped.err.find("the campaign was stopped after"), std::string::npos) << stopped.err;
    // A range started while the campaign is stopped runs nothing.
    test::TCliResult late = tavro.Run(RangeArgs(campaign, "10"));
    EXPECT_EQ(late.exitCode, 0u);
    EXPECT_NE(late.err.find("was stopped; remove"), std::string::npos) << late.err;

    // A range with --stop-on-failure stops the campaign when it fails.
    const std::string second = tavro.Dir() / "second";
    std::vector<std::string> failing = RangeArgs(second, "50");
    failing.push_back("--stop-on-failure");
    EXPECT_EQ(tavro.Run(failing).exitCode, 1u);
    json summary = Summary(tavro, second);
    EXPECT_TRUE(summary["stopped"].get<bool>());
    EXPECT_NE(summary["stopReason"].get<std::string>().find("failed in round"), std::string::npos) << summary;
    EXPECT_EQ(summary["failingRounds"], 1);
}

}  // namespace
}  // namespace tavro
