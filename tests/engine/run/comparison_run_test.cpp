/*
 * Tests TComparison::RunComparison end to end with fixture programs, plus RunSettingsFromText,
 * which turns the repeat and time-limit texts into TRunSettings. By default the generator prints 1
 * 2 3 and both programs sum it, so every round passes unless a test swaps a command. Each run uses
 * dir/Temp as scratch, and it must be gone afterwards. The tests check the seven report lines per
 * round and that every stage runs even after an earlier one failed. They also check that several
 * workers report in round order, how the two setting texts are parsed, and that a stop ends the
 * run leaving no scratch files and no processes behind.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <tuple>

#include "engine/run/comparison_run.h"
#include "engine/text/convert.h"
#include "engine/platform/files.h"
#include "tests/support/system_words.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using test::Fixture;

class ComparisonRunTest : public ::testing::Test {
protected:
    ComparisonRunTest() {
        source.generator = Fixture("print_args") + " 1 2 3";
        source.standard = Fixture("sum");
        source.contestant = Fixture("sum");
    }
    // Only the scratch folder is set; the other options keep their defaults.
    TRunOptions Options() const {
        TRunOptions options;
        options.scratchDir = scratch();
        return options;
    }
    std::string scratch() const { return dir / "Temp"; }
    // A fresh TComparison per call means changes to settings, source or options between calls take
    // effect.
    void Run() {
        TComparison comparison(resultPath, settings, Options());
        comparison.RunComparison(source, sink);
    }

    test::TTempDir dir;
    TResultPath resultPath;
    TRunSettings settings;
    TFixedRunSource source;
    test::TRecordingSink sink;
};

TEST_F(ComparisonRunTest, EveryRoundAddsItsSevenLines) {
    settings.repeatCount = 3;
    Run();
    ASSERT_EQ(sink.lines.size(), 21u);
    const std::string rule(32, '=');
    for (int round = 0; round < 3; ++round) {
        // The seven lines of a round are: rule, "#n:", rule, three stage timings and the compare
        // line. Only the "#n:" line has no trailing newline.
        const std::string* l = &sink.lines[round * 7];
        EXPECT_EQ(l[0], rule + "\n");
        EXPECT_EQ(l[1], "#" + std::to_string(round + 1) + ":");
        EXPECT_EQ(l[2], rule + "\n");
        // The millisecond counts vary between runs, so the timing lines are matched by pattern.
        EXPECT_TRUE(std::regex_match(l[3], std::regex(R"(Executing Data generated Program: \d+ms\.\n)"))) << l[3];
        EXPECT_TRUE(std::regex_match(l[4], std::regex(R"(Executing Standard Program: \d+ms\.\n)"))) << l[4];
        EXPECT_TRUE(std::regex_match(l[5], std::regex(R"(Executing Contestant's Program: \d+ms\.\n)"))) << l[5];
        EXPECT_EQ(l[6], "Compare result: Two programs output are the same.\n");
    }
    EXPECT_EQ(sink.rounds.size(), 3u);
    EXPECT_FALSE(test::PathExists(scratch()));
}

TEST_F(ComparisonRunTest, EveryStageRunsWhateverTheOnesBeforeGave) {
    // This text is not a runnable command, so the generator cannot start and the later stages get
    // an empty input.
    source.generator = "Path...";
    source.standard = Fixture("crash");
    source.contestant = Fixture("sleep_ms") + " 5000";
    settings.timeLimitMs = 100;
    Run();
    ASSERT_EQ(sink.lines.size(), 7u);
    EXPECT_EQ(sink.lines[3], "Executing Data generated Program: Cannot start (" + test::NoSuchFileReason() + ").\n");
    // The crash's exit status is spliced in by CrashExitStatus, so the expected text follows the
    // platform's wording.
    EXPECT_EQ(sink.lines[4], "Executing Standard Program: Runtime error at" + test::CrashExitStatus() + ".\n");
    EXPECT_EQ(sink.lines[5], "Executing Contestant's Program: Time limit exceeded.\n");
    // Both wrote nothing from an empty input: the outputs agree.
    EXPECT_EQ(sink.lines[6], "Compare result: Two programs output are the same.\n");
}

TEST_F(ComparisonRunTest, ManyWorkersReportEveryRoundOnceAndInOrder) {
    // Odd rounds give the wrong sum an odd first number, which it gets wrong.
    source.generator = Fixture("print_args") + " {round} 2";
    source.contestant = Fixture("sum_wrong");
    settings.repeatCount = 24;
    TRunOptions options = Options();
    options.expandPlaceholders = true;
    // Four workers run rounds at once, yet the sink must receive lines and results in round order
    // 1 to 24.
    options.jobs = 4;
    TComparison(resultPath, settings, options).RunComparison(source, sink);
    ASSERT_EQ(sink.lines.size(), 24u * 7);
    ASSERT_EQ(sink.rounds.size(), 24u);
    for (std::uint32_t round = 1; round <= 24; ++round) {
        SCOPED_TRACE(round);
        const TRoundResult& result = sink.rounds[round - 1];
        EXPECT_EQ(result.round, round);
        EXPECT_EQ(sink.lines[(round - 1) * 7 + 1], "#" + std::to_string(round) + ":");
        EXPECT_EQ(result.Passed(), round % 2 == 0);
        EXPECT_EQ(sink.lines[(round - 1) * 7 + 6], round % 2 == 0
                                                       ? "Compare result: Two programs output are the same.\n"
                                                       : "Compare result: Two programs output are different.\n");
    }
    EXPECT_FALSE(test::PathExists(scratch()));
}

TEST_F(ComparisonRunTest, ADifferenceIsReported) {
    source.generator = Fixture("print_args") + " 1 2";
    source.contestant = Fixture("sum_wrong");
    Run();
    ASSERT_EQ(sink.lines.size(), 7u);
    EXPECT_EQ(sink.lines[6], "Compare result: Two programs output are different.\n");
    ASSERT_EQ(sink.rounds.size(), 1u);
    EXPECT_FALSE(sink.rounds[0].Passed());
}

TEST_F(ComparisonRunTest, IgnoreSpaceIsReadEveryRound) {
    source.generator = Fixture("print_args") + " \"1 2\"";
    source.standard = Fixture("exit_with") + " 0";
    // The contestant prints 12, while the generator's single argument is "1 2" with a space. The
    // same verdict depends on ignoreSpace being taken from the source for the round.
    source.contestant = Fixture("print_args") + " 12";
    source.ignoreSpace = true;
    Run();
    EXPECT_EQ(sink.lines[6], "Compare result: Two programs output are the same.\n");
}

TEST_F(ComparisonRunTest, RepeatCountZeroClearsTheReportAndRunsNothing) {
    sink.lines = {"old line"};
    settings.repeatCount = 0;
    // If the generator ever ran, file_size would create dir/ran; its absence shows no round
    // started.
    source.generator = Fixture("file_size") + " x " + (dir / "ran");
    Run();
    // The sink is cleared exactly once even though no round follows.
    EXPECT_EQ(sink.clears, 1);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_FALSE(test::PathExists(dir / "ran"));
    EXPECT_FALSE(test::PathExists(scratch()));
}

TEST_F(ComparisonRunTest, HexAndLeadingSpacesCountRounds) {
    // "$A" is read as hexadecimal 10, and a leading space before 2 is accepted.
    for (auto [text, rounds] : {std::pair{"$A", 10u}, std::pair{" 2", 2u}}) {
        settings = RunSettingsFromText(text, "1000");
        source.generator = Fixture("print_args");
        Run();
        EXPECT_EQ(sink.lines.size(), rounds * 7) << text;
    }
}

TEST(RunSettingsFromText, AFieldThatIsNoIntegerIsRefusedTheRepeatCountFirst) {
    // A trailing space is refused. When both texts are bad, as in x and y, the repeat count is the
    // one reported.
    const std::pair<std::string, std::string> cases[] = {{"2 ", "1000"}, {"1", "abc"}, {"x", "y"}};
    for (const auto& [repeat, limit] : cases) {
        try {
            RunSettingsFromText(repeat, limit);
            ADD_FAILURE() << "no error for " << repeat << ", " << limit;
        } catch (const EConvertError& e) {
            // Only the row whose repeat text is valid ("1") reports the limit text.
            std::string bad = repeat == "1" ? limit : repeat;
            // The message wraps the bad text in two single quotes on each side.
            EXPECT_EQ(std::string(e.what()), "''" + bad + "'' is not a valid integer value");
        }
    }
}

TEST(RunSettingsFromText, NegativeAndHexTextsAreTakenBitForBit) {
    // Negative texts wrap to uint32: "-1" becomes 4294967295 and means no time limit, and
    // "-2147483648" becomes 2147483648. "0x10" is 16, and " +7" is 7.
    const std::tuple<const char*, const char*, std::uint32_t, std::uint32_t> cases[] = {
        {"1", "1000", 1, 1000},
        {"-1", "-1", 4294967295u, kNoTimeLimit},
        {"$FFFFFFFF", "-2147483648", 4294967295u, 2147483648u},
        {"0x10", " +7", 16, 7},
    };
    for (const auto& [repeat, limit, count, ms] : cases) {
        const TRunSettings settings = RunSettingsFromText(repeat, limit);
        EXPECT_EQ(settings.repeatCount, count) << repeat;
        EXPECT_EQ(settings.timeLimitMs, ms) << limit;
    }
}

TEST_F(ComparisonRunTest, AnExistingScratchFolderWithOtherFilesStays) {
    // The run must keep a user's file in an existing scratch folder, yet still remove its own
    // Input.txt, StdOutput.txt and Output.txt, including a stale one.
    ASSERT_TRUE(platform::MakeDirectory(scratch()));
    test::WriteFile(scratch() + "/mine.txt", "keep me");
    test::WriteFile(scratch() + "/Output.txt", "stale");
    settings.repeatCount = 2;
    Run();
    EXPECT_EQ(sink.lines.size(), 14u);
    EXPECT_EQ(test::ReadFile(scratch() + "/mine.txt"), "keep me");
    for (const char* name : {"Input.txt", "StdOutput.txt", "Output.txt"})
        EXPECT_FALSE(test::PathExists(scratch() + "/" + name)) << name;
}

TEST_F(ComparisonRunTest, StopEndsTheRunAndLeavesNothingBehind) {
    settings = RunSettingsFromText("-1", "-1");  // 4294967295 rounds, no time limit
    // The contestant leaves behind a child whose command line mentions dir/late and which would
    // live 60000 ms.
    source.contestant = Fixture("linger") + " " + (dir / "late") + " 60000";
    TComparison comparison(resultPath, settings, Options());
    // Stopped once the contestant runs (it prints its child's pid), so the
    // stop lands in its stage however long the starts before it took.
    std::thread stopper([&] {
        // Polls for up to 3000 × 10 ms = 30 s.
        for (int i = 0; i < 3000 && test::ReadFile(scratch() + "/Output.txt").find('\n') == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        comparison.RequestStop();
    });
    comparison.RunComparison(source, sink);
    stopper.join();
    EXPECT_TRUE(comparison.StopRequested());
    ASSERT_GE(sink.lines.size(), 5u);
    // The last line is the standard's, so the stop cut the contestant's stage before its line or
    // the compare line was added.
    EXPECT_EQ(sink.lines.back().rfind("Executing Standard Program:", 0), 0u) << sink.lines.back();
    EXPECT_TRUE(sink.rounds.empty());
    EXPECT_FALSE(test::PathExists(scratch()));
    // No process mentioning dir/late remains, so the contestant's lingering child was ended too.
    EXPECT_EQ(test::ProcessesLeftMentioning(dir / "late"), std::vector<int>{});
}

}  // namespace
}  // namespace tavro
