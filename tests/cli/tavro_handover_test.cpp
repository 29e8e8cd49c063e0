// A failing round handed over in words, and seeds every generator can take,
// through the real binary.
#include <gtest/gtest.h>

#include <regex>

#include "tests/cli/tavro_runner.h"

namespace tavro {
namespace {

using test::Fixture;

// Each test gets its own runner. Path joins a name onto that runner's folder.
class TavroHandoverTest : public ::testing::Test {
protected:
    test::TCliResult Run(const std::vector<std::string>& args) const { return tavro.Run(args); }
    std::string Path(const std::string& name) const { return tavro.Dir() / name; }
    test::TTavroRunner tavro;
};

// Each case runs one round with --explain and must exit 1. The report's usual lines must appear
// unchanged, followed by the failure sentence matched as a regex.
TEST_F(TavroHandoverTest, EveryWayOfFailingIsSaidInWordsAfterTheUnchangedSevenLines) {
    struct TCase {
        std::string gen, sol;
        std::vector<std::string> more;
        std::string lines;  // the contestant's line and the verdict, exactly as ever
        std::string words;  // a pattern for what follows "Failure in round 1: "
    };
    const std::string testlib = Fixture("testlib_checker");
    // The words are regex patterns: dots, parentheses and question marks are escaped, and \d+
    // absorbs times and memory figures that vary from run to run.
    const TCase cases[] = {
        {"print_args 1 2",
         "sum_wrong",
         {},
         "Executing Contestant's Program: #ms.\nCompare result: Two programs output are different.\n",
         R"(wrong answer)"},
        {"print_args 1",
         "sleep_ms 3000",
         {"--time-limit", "100"},
         "Executing Contestant's Program: Time limit exceeded.\nCompare result: Two programs output are different.\n",
         R"(time limit exceeded: stopped after \d+ ms \(limit 100 ms; \d+ ms of CPU time\))"},
        {"print_args 1",
         "crash",
         {},
         "Executing Contestant's Program: Runtime error at139.\nCompare result: Two programs output are different.\n",
         R"(runtime error: killed by SIGSEGV \(segmentation fault; a stack overflow\?\))"},
        {"print_args 1",
         "exit_with 3",
         {},
         "Executing Contestant's Program: Runtime error at3.\nCompare result: Two programs output are the same.\n",
         R"(runtime error: exit code 3)"},
        {"print_args 1",
         "memory_hog 300",
         {"--memory-limit", "64", "--time-limit", "-1"},
         "Executing Contestant's Program: Memory limit exceeded.\nCompare result: Two programs output are different.\n",
         R"(memory limit exceeded: peak \d+(\.\d)? MB, limit 64 MB)"},
        {"print_args 1",
         "write_bytes 3000000",
         {"--output-limit", "1"},
         "Executing Contestant's Program: Output limit exceeded.\nCompare result: Two programs output are different.\n",
         R"(output limit exceeded: more than 1 MB written)"},
        {"print_args 1 'wrong answer 1st numbers differ'",
         "sum",
         {"--checker", testlib},
         "Executing Contestant's Program: #ms.\nCompare result: Two programs output are different.\n",
         R"(rejected by the checker \(wrong answer\): wrong answer 1st numbers differ)"},
        {"print_args 2 'wrong output format Extra tokens'",
         "sum",
         {"--checker", testlib},
         "Executing Contestant's Program: #ms.\nCompare result: Two programs output are different.\n",
         R"(rejected by the checker \(presentation error\): wrong output format Extra tokens)"},
        {"print_args 7 'points 0.25 half right'",
         "sum",
         {"--checker", testlib},
         "Executing Contestant's Program: #ms.\nCompare result: Two programs output are different.\n",
         R"(partially accepted by the checker, score 0.25: points 0.25 half right)"},
        {"print_args 7 'points points_info=x'",
         "sum",
         {"--checker", testlib},
         "Executing Contestant's Program: #ms.\nCompare result: Two programs output are different.\n",
         R"(partially accepted by the checker, score not given: points points_info=x)"},
        {"print_args 8 'unexpected eof Unexpected end of file - int32 expected'",
         "sum",
         {"--checker", testlib},
         "Executing Contestant's Program: #ms.\nCompare result: Two programs output are different.\n",
         R"(rejected by the checker \(unexpected end of the contestant's output\): unexpected eof Unexpected end of file - int32 expected)"},
        {"print_args 3 'FAIL answer file broken'",
         "sum",
         {"--checker", testlib},
         "Executing Contestant's Program: #ms.\nCompare result: Checker failed (exit code 3, the checker's own "
         "failure).\n",
         R"(the checker failed \(exit code 3, the checker's own failure\), so there is no verdict)"},
        {"exit_with 4",
         "sum",
         {},
         "Executing Contestant's Program: #ms.\nCompare result: Two programs output are the same.\n",
         R"(the data generator failed: runtime error: exit code 4)"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args = {"--gen", Fixture(c.gen), "--std",    Fixture("sum"),
                                         "--sol", Fixture(c.sol), "--explain"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        test::TCliResult r = Run(args);
        // Even the exit_with 3 case, whose outputs agree, exits 1 because its runtime error is a
        // failure.
        EXPECT_EQ(r.exitCode, 1u) << c.sol;
        // The expected lines hold "#ms" where a time would be, which is why the output passes
        // through WithoutTimes before matching.
        const std::string out = test::WithoutTimes(r.out);
        // Nothing comes between the verdict and the case handed over but a
        // checker's message or where the outputs differ, and only after a normal end.
        std::regex shape("\\n" + std::regex_replace(c.lines, std::regex(R"([()?.*+])"), R"(\$&)") +
                         "((First difference|Contestant|Standard|Checker): [^\\n]*\\n)*Failure in round 1: " + c.words +
                         "\\.\\nGenerator command: [^\\n]+\\nInput \\(");
        // The pattern escapes the characters ( ) ? . * + in c.lines, with $& standing for the
        // whole match, so "#ms." becomes "#ms\.". It then allows any number of lines starting
        // First difference, Contestant, Standard or Checker, and requires the failure sentence,
        // the generator command line and the start of the input part.
        EXPECT_TRUE(std::regex_search(out, shape)) << c.sol << " " << c.words << "\ngot:\n" << out;
        // A timed-out or crashed contestant gets no First difference line, even where the verdict
        // says different.
        if (c.lines.find("Time limit") != std::string::npos || c.lines.find("Runtime") != std::string::npos) {
            EXPECT_EQ(out.find("First difference"), std::string::npos) << out;
        }
    }
}

// Only the summary line is checked. Each round counts under what happened to it, and a checker run
// counts accepted and rejected instead of same and different.
TEST_F(TavroHandoverTest, TheSummaryCountsEachRoundAsWhatHappenedToIt) {
    struct TCase {
        std::vector<std::string> args;
        std::string summary;
    };
    // The round count agrees in number: "1 round" for one, "3 rounds" for three.
    const TCase cases[] = {
        {{"--gen", Fixture("print_args") + " 1", "--std", Fixture("sum"), "--sol", Fixture("crash"), "--rounds", "3"},
         "3 rounds: 0 same, 0 different, 3 runtime error; first failure in round 1\n"},
        // Same output, but over the memory limit: no "same" round.
        {{"--gen", Fixture("print_args") + " 1", "--std", Fixture("memory_hog") + " 0", "--sol",
          Fixture("memory_hog") + " 100", "--memory-limit", "64", "--time-limit", "-1"},
         "1 round: 0 same, 0 different, 1 memory limit exceeded; first failure in round 1\n"},
        {{"--gen", Fixture("print_args") + " 0", "--std", Fixture("sum"), "--sol", Fixture("sum"), "--checker",
          Fixture("testlib_checker"), "--rounds", "2"},
         "2 rounds: 2 accepted, 0 rejected; no failure\n"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args = c.args;
        // --quiet is appended to every case, so the summary is looked for in the shortened output.
        args.push_back("--quiet");
        test::TCliResult r = Run(args);
        const std::size_t at = r.out.find(c.summary);
        EXPECT_NE(at, std::string::npos) << c.summary << "\ngot:\n" << r.out;
        // When there is a failure, "Re-run it: " must start exactly where the summary line ends,
        // with nothing in between.
        if (c.summary.find("first failure") != std::string::npos) {
            EXPECT_EQ(r.out.find("Re-run it: ", at), at + c.summary.size()) << r.out;
        }
    }
}

// A 5000-byte single-line input is not printed. It is described by its line count and size, and by
// where it was kept when --keep is given.
TEST_F(TavroHandoverTest, ALargeInputIsGivenBySizeAndWhereItIsKept) {
    const std::vector<std::string> args = {
        "--gen",    Fixture("write_bytes") + " 5000", "--std", Fixture("count_stdin"), "--sol", Fixture("sum"),
        "--explain"};
    test::TCliResult r = Run(args);
    EXPECT_NE(r.out.find("\nInput: 1 line, 5000 bytes (not kept; --keep DIR keeps it).\n"), std::string::npos) << r.out;
    std::vector<std::string> kept = args;
    kept.insert(kept.end(), {"--keep", "kept"});
    r = Run(kept);
    // With --keep kept, the input is named relative to the working folder as kept/round-1.in.
    EXPECT_NE(r.out.find("\nInput: 1 line, 5000 bytes (kept as kept/round-1.in).\n"), std::string::npos) << r.out;
    // 31 short lines are too many to print as well.
    r = Run({"--gen", Fixture("print_args") + " 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "--std",
             Fixture("sum"), "--sol", Fixture("crash"), "--explain"});
    // 31 arguments of "1" become 31 lines of 2 bytes each (the digit and a newline), 62 bytes in
    // all. That many lines is enough to withhold the input even though it is small.
    EXPECT_NE(r.out.find("\nInput: 31 lines, 62 bytes (not kept"), std::string::npos) << r.out;
}

// With base seed 7 the outcome is fixed: 300 rounds of {seed} all pass.
TEST_F(TavroHandoverTest, EveryRoundsSeedIsAnIntThatStrictParsersTake) {
    // Rounds with {seed64} sometimes give seeds above 2^31 - 1; {seed} never does.
    test::TCliResult narrow = Run({"--gen", Fixture("strict_seed_gen") + " {seed}", "--std", Fixture("sum"), "--sol",
                                   Fixture("sum"), "--rounds", "300", "--seed", "7", "--quiet"});
    EXPECT_EQ(narrow.exitCode, 0u) << narrow.out;
    // The summary ends with the base seed, so the same rounds can be run again.
    EXPECT_NE(narrow.out.find("300 rounds: 300 same, 0 different; no failure; seed 7\n"), std::string::npos)
        << narrow.out;
    test::TCliResult wide = Run({"--gen", Fixture("strict_seed_gen") + " {seed64}", "--std", Fixture("sum"), "--sol",
                                 Fixture("sum"), "--rounds", "20", "--seed", "7", "--quiet"});
    // Within 20 rounds, {seed64} gives at least one seed the strict generator fails on, so the run
    // exits 1 and reports a generator failure.
    EXPECT_EQ(wide.exitCode, 1u);
    EXPECT_NE(wide.out.find("generator failed"), std::string::npos) << wide.out;
}

}  // namespace
}  // namespace tavro
