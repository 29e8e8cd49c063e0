#include <gtest/gtest.h>

#include <regex>
#include <thread>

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
    TRunOptions Options() const {
        TRunOptions options;
        options.scratchDir = scratch();
        return options;
    }
    std::string scratch() const { return dir / "Temp"; }
    void Run() {
        TComparison comparison(resultPath, Options());
        comparison.RunComparison(source, sink);
    }

    test::TTempDir dir;
    TResultPath resultPath;
    TFixedRunSource source;
    test::TRecordingSink sink;
};

TEST_F(ComparisonRunTest, EveryRoundAddsItsSevenLines) {
    source.repeatCount = "3";
    Run();
    ASSERT_EQ(sink.lines.size(), 21u);
    const std::string rule(32, '=');
    for (int round = 0; round < 3; ++round) {
        const std::string* l = &sink.lines[round * 7];
        EXPECT_EQ(l[0], rule + "\n");
        EXPECT_EQ(l[1], "#" + std::to_string(round + 1) + ":");
        EXPECT_EQ(l[2], rule + "\n");
        EXPECT_TRUE(std::regex_match(l[3], std::regex(R"(Executing Data generated Program: \d+ms\.\n)"))) << l[3];
        EXPECT_TRUE(std::regex_match(l[4], std::regex(R"(Executing Standard Program: \d+ms\.\n)"))) << l[4];
        EXPECT_TRUE(std::regex_match(l[5], std::regex(R"(Executing Contestant's Program: \d+ms\.\n)"))) << l[5];
        EXPECT_EQ(l[6], "Compare result: Two programs output are the same.\n");
    }
    EXPECT_EQ(sink.rounds.size(), 3u);
    EXPECT_FALSE(test::PathExists(scratch()));
}

TEST_F(ComparisonRunTest, EveryStageRunsWhateverTheOnesBeforeGave) {
    source.generator = "Path...";
    source.standard = Fixture("crash");
    source.contestant = Fixture("sleep_ms") + " 5000";
    source.timeLimit = "100";
    Run();
    ASSERT_EQ(sink.lines.size(), 7u);
    EXPECT_EQ(sink.lines[3], "Executing Data generated Program: Cannot start (" + test::NoSuchFileReason() + ").\n");
    EXPECT_EQ(sink.lines[4], "Executing Standard Program: Runtime error at" + test::CrashExitStatus() + ".\n");
    EXPECT_EQ(sink.lines[5], "Executing Contestant's Program: Time limit exceeded.\n");
    // Both wrote nothing from an empty input: the outputs agree.
    EXPECT_EQ(sink.lines[6], "Compare result: Two programs output are the same.\n");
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
    source.contestant = Fixture("print_args") + " 12";
    source.ignoreSpace = true;
    Run();
    EXPECT_EQ(sink.lines[6], "Compare result: Two programs output are the same.\n");
}

TEST_F(ComparisonRunTest, RepeatCountZeroClearsTheReportAndRunsNothing) {
    sink.lines = {"old line"};
    source.repeatCount = "0";
    source.generator = Fixture("file_size") + " x " + (dir / "ran");
    Run();
    EXPECT_EQ(sink.clears, 1);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_FALSE(test::PathExists(dir / "ran"));
    EXPECT_FALSE(test::PathExists(scratch()));
}

TEST_F(ComparisonRunTest, HexAndLeadingSpacesCountRounds) {
    for (auto [text, rounds] : {std::pair{"$A", 10u}, std::pair{" 2", 2u}}) {
        source.repeatCount = text;
        source.generator = Fixture("print_args");
        Run();
        EXPECT_EQ(sink.lines.size(), rounds * 7) << text;
    }
}

TEST_F(ComparisonRunTest, AFieldThatIsNoIntegerStopsTheRunBeforeItStarts) {
    sink.lines = {"previous report"};
    const std::pair<std::string, std::string> cases[] = {{"2 ", "1000"}, {"1", "abc"}, {"x", "y"}};
    for (const auto& [repeat, limit] : cases) {
        source.repeatCount = repeat;
        source.timeLimit = limit;
        try {
            Run();
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            // The repeat count is converted first.
            std::string bad = repeat == "1" ? limit : repeat;
            EXPECT_EQ(std::string(e.what()), "''" + bad + "'' is not a valid integer value");
        }
        EXPECT_EQ(sink.clears, 0);
        EXPECT_EQ(sink.lines, std::vector<std::string>{"previous report"});
        EXPECT_FALSE(test::PathExists(scratch()));
    }
}

TEST_F(ComparisonRunTest, AnExistingScratchFolderWithOtherFilesStays) {
    ASSERT_TRUE(platform::MakeDirectory(scratch()));
    test::WriteFile(scratch() + "/mine.txt", "keep me");
    test::WriteFile(scratch() + "/Output.txt", "stale");
    source.repeatCount = "2";
    Run();
    EXPECT_EQ(sink.lines.size(), 14u);
    EXPECT_EQ(test::ReadFile(scratch() + "/mine.txt"), "keep me");
    for (const char* name : {"Input.txt", "StdOutput.txt", "Output.txt"})
        EXPECT_FALSE(test::PathExists(scratch() + "/" + name)) << name;
}

TEST_F(ComparisonRunTest, StopEndsTheRunAndLeavesNothingBehind) {
    source.repeatCount = "-1";  // 4294967295 rounds
    source.timeLimit = "-1";
    source.contestant = Fixture("linger") + " " + (dir / "late") + " 60000";
    TComparison comparison(resultPath, Options());
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        comparison.RequestStop();
    });
    comparison.RunComparison(source, sink);
    stopper.join();
    EXPECT_TRUE(comparison.StopRequested());
    ASSERT_GE(sink.lines.size(), 5u);
    EXPECT_EQ(sink.lines.back().rfind("Executing Standard Program:", 0), 0u) << sink.lines.back();
    EXPECT_TRUE(sink.rounds.empty());
    EXPECT_FALSE(test::PathExists(scratch()));
    EXPECT_EQ(test::ProcessesLeftMentioning(dir / "late"), std::vector<int>{});
}

}  // namespace
}  // namespace tavro
