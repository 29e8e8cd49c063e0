// The shipped demo problem through the real binary, as its README runs it.
#include <gtest/gtest.h>

#include <regex>

#include "tests/cli/tavro_runner.h"

namespace tavro {
namespace {

// The fast solution is wrong when every number is negative; the generator
// makes such arrays now and then.
TEST(TavroDemoTest, TheBugIsFoundAtTheFirstFailureAndItsCaseKept) {
    test::TTavroRunner tavro;
    const std::string demo = TAVRO_DEMO_DIR;
    test::TCliResult r = tavro.Run({"--gen", demo + "/gen {seed}", "--std", demo + "/brute", "--sol", demo + "/fast",
                                    "--rounds", "300", "--seed", "42", "--stop-on-failure", "--keep", "kept"});
    EXPECT_EQ(r.exitCode, 1u) << r.out << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        r.out, m, std::regex(R"(\nStopped at the first failure, round (\d+): the outputs are different\.\n$)")))
        << r.out;
    const std::string round = m[1];
    // Every round before it passed, and none after it started.
    EXPECT_EQ(r.out.find("#" + std::to_string(std::stoul(round) + 1) + ":\n"), std::string::npos) << r.out;
    const std::string different = "Compare result: Two programs output are different.\n";
    EXPECT_EQ(r.out.find(different), r.out.rfind(different)) << r.out;
    EXPECT_GT(r.out.find(different), r.out.find("#" + round + ":\n")) << r.out;
    const std::string stem = tavro.Dir() / ("kept/round-" + round);
    EXPECT_NE(
        r.out.find("Kept: kept/round-" + round + ".in kept/round-" + round + ".ans kept/round-" + round + ".out\n"),
        std::string::npos)
        << r.out;
    // The kept input is the failing kind: all of its numbers negative.
    const std::string input = test::ReadFile(stem + ".in");
    const std::string numbers = input.substr(input.find('\n') + 1);
    // (The demo generator writes its lines in text mode: "\r\n" on Windows.)
    EXPECT_TRUE(std::regex_match(numbers, std::regex(R"((-\d+ )*-\d+\r?\n)"))) << input;
    EXPECT_NE(test::ReadFile(stem + ".ans"), test::ReadFile(stem + ".out"));
    EXPECT_FALSE(test::PathExists(tavro.Dir() / "Temp"));
}

}  // namespace
}  // namespace tavro
