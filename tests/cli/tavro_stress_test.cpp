// The stress-testing options of tavro, through the real binary.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/cli/tavro_runner.h"
#include "tests/support/system_words.h"

namespace tavro {
namespace {

using test::Fixture;

class TavroStressTest : public ::testing::Test {
protected:
    // sum_wrong fails exactly when the first number is odd: only some seeds expose it.
    std::vector<std::string> Seeded(std::vector<std::string> more) const {
        // "{1..1000}" draws a number from the seed and "{round}" adds the round number, so every
        // input is two numbers and a fixed seed reproduces the same inputs.
        std::vector<std::string> args = {"--gen",  Fixture("print_args") + " {1..1000} {round}",
                                         "--std",  Fixture("sum"),
                                         "--sol",  Fixture("sum_wrong"),
                                         "--seed", "12345"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    std::string Path(const std::string& name) const { return tavro.Dir() / name; }
    // The round number of "Stopped at the first failure, round N: …".
    static std::uint32_t StoppedRound(const std::string& out) {
        // The $ anchors at the very end of the output, so only a Stopped line that ends the run
        // counts; with no match the result is 0, which callers treat as failure.
        std::smatch m;
        std::regex pattern(R"(Stopped at the first failure, round (\d+): the outputs are different\.\n$)");
        if (!std::regex_search(out, m, pattern)) return 0;
        return static_cast<std::uint32_t>(std::stoul(m[1]));
    }

    test::TCliResult Run(const std::vector<std::string>& args) const { return tavro.Run(args); }

    test::TTavroRunner tavro;
};

TEST_F(TavroStressTest, StopsAtTheFirstFailureKeepsItAndSaysWhere) {
    // Two hundred rounds give the odd-first-number failure a chance to appear with seed 12345.
    test::TCliResult r = Run(Seeded({"--rounds", "200", "--stop-on-failure", "--keep", "kept"}));
    EXPECT_EQ(r.exitCode, 1u);
    const std::uint32_t round = StoppedRound(r.out);
    ASSERT_GT(round, 0u) << r.out;
    // Kept files are named after the failing round inside the --keep folder.
    const std::string stem = Path("kept/round-" + std::to_string(round));
    EXPECT_NE(r.out.find("Kept: kept/round-" + std::to_string(round) + ".in kept/round-" + std::to_string(round) +
                         ".ans kept/round-" + std::to_string(round) + ".out\n"),
              std::string::npos)
        << r.out;
    const std::string input = test::ReadFile(stem + ".in");
    EXPECT_EQ(std::stoll(input) % 2, 1) << input;  // odd first number: the failing kind
    // The kept answer equals the contestant's output plus one newline, so the kept .ans and .out
    // are the two programs' outputs for that round.
    EXPECT_EQ(test::ReadFile(stem + ".ans"), test::ReadFile(stem + ".out") + "\n");
    EXPECT_NE(r.out.find("\nFirst difference: "), std::string::npos) << r.out;
    // The case handed over: its input is two lines, the first number and the round.
    const std::string handover =
        "Failure in round " + std::to_string(round) + ": wrong answer.\nGenerator command: " + Fixture("print_args") +
        " " + input.substr(0, input.find('\n')) + " " + std::to_string(round) + "\nInput (2 lines, " +
        std::to_string(input.size()) + " bytes):\n" + input + "Re-run: ";
    EXPECT_NE(r.out.find("Kept: kept/round-" + std::to_string(round) + ".in kept/round-" + std::to_string(round) +
                         ".ans kept/round-" + std::to_string(round) + ".out\n" + handover),
              std::string::npos)
        << r.out;
    // Rounds before it all passed.
    EXPECT_EQ(test::CountLines(r.out), round * 7 + 3 + 1 + 6 + 1);

    // The same seed finds the same round again; what was kept stays, and is not kept a second time.
    test::TCliResult again = Run(Seeded({"--rounds", "200", "--stop-on-failure", "--keep", "kept"}));
    EXPECT_EQ(StoppedRound(again.out), round);
    // A second keep of the same round would be written as "-2" files; none appears.
    EXPECT_FALSE(test::PathExists(stem + "-2.in"));
    EXPECT_NE(again.out.find("Kept before: kept/round-" + std::to_string(round) + ".in kept/round-" +
                             std::to_string(round) + ".ans kept/round-" + std::to_string(round) + ".out\n"),
              std::string::npos)
        << again.out;
    EXPECT_EQ(test::ReadFile(stem + ".in"), input);

    // And the printed line reproduces it alone.
    std::smatch rerun;
    ASSERT_TRUE(std::regex_search(r.out, rerun, std::regex("\nRe-run: ([^\n]*)\n"))) << r.out;
    // The Re-run line is run through a shell exactly as printed, so it must be a complete and
    // correctly quoted command.
    test::TCliResult alone = tavro.RunShell(rerun[1]);
    EXPECT_EQ(alone.exitCode, 1u) << rerun[1] << "\n" << alone.err;
    // The reproduced run starts with a 32-character rule and the failing round's header, so it
    // begins at that round and not at round 1.
    EXPECT_EQ(alone.out.rfind(std::string(32, '=') + "\n#" + std::to_string(round) + ":\n", 0), 0u) << alone.out;
    EXPECT_NE(alone.out.find("Compare result: Two programs output are different.\nFirst difference: "),
              std::string::npos);
}

TEST_F(TavroStressTest, AFailingReferenceIsNamed) {
    // The standard program crashes, so the failure is charged to it even though the contestant
    // crashes the same way.
    test::TCliResult r = Run({"--gen", Fixture("print_args") + " 1", "--std", Fixture("crash"), "--sol",
                              Fixture("crash"), "--rounds", "5", "--stop-on-failure"});
    // Thirteen lines show that --stop-on-failure ended the run after round 1 of the 5.
    EXPECT_EQ(test::CountLines(r.out), 13u) << r.out;
    EXPECT_NE(
        r.out.find("Failure in round 1: the standard program failed: runtime error: " + test::CrashInWords() + ".\n"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Stopped at the first failure, round 1: the standard program failed.\n"), std::string::npos);
}

TEST_F(TavroStressTest, TheSameSeedGivesTheSameRunInParallel) {
    test::TCliResult one = Run(Seeded({"--rounds", "30"}));
    test::TCliResult two = Run(Seeded({"--rounds", "30", "--jobs", "2"}));
    // Timings are stripped because they differ between runs; everything else, order included, must
    // match with two jobs.
    EXPECT_EQ(test::WithoutTimes(two.out), test::WithoutTimes(one.out));
    EXPECT_EQ(two.exitCode, one.exitCode);
    // Stopping at the first failure reports the lowest failing round, whatever finished first.
    test::TCliResult stopOne = Run(Seeded({"--rounds", "200", "--stop-on-failure"}));
    test::TCliResult stopTwo = Run(Seeded({"--rounds", "200", "--stop-on-failure", "--jobs", "2"}));
    EXPECT_EQ(StoppedRound(stopTwo.out), StoppedRound(stopOne.out));
    EXPECT_EQ(test::WithoutTimes(stopTwo.out), test::WithoutTimes(stopOne.out));
    // No Temp folder is left behind, even after the parallel runs.
    EXPECT_FALSE(test::PathExists(Path("Temp")));
}

TEST_F(TavroStressTest, LimitsPerProgram) {
    struct TCase {
        std::vector<std::string> args;
        const char* line;
    };
    const TCase cases[] = {
        {{"--gen", Fixture("print_args") + " 1", "--std", Fixture("sum"), "--sol", Fixture("memory_hog") + " 300",
          "--memory-limit", "64", "--time-limit", "-1"},
         test::PeakMemoryIsReported()
             ? "Executing Contestant's Program: Memory limit exceeded.\n"
             // Never a pass: said in words, and no verdict.
             : "Executing Data generated Program: Cannot run (the system did not report the program's peak memory, "
               "so the memory limit cannot be judged).\n"},
        {{"--gen", Fixture("write_bytes") + " 100000000", "--std", Fixture("sum"), "--sol", Fixture("sum"),
          "--output-limit", "1"},
         "Executing Data generated Program: Output limit exceeded.\n"},
        {{"--gen", Fixture("print_args") + " 1", "--std", Fixture("sleep_ms") + " 5000", "--sol", Fixture("sum"),
          "--std-time-limit", "100"},
         "Executing Standard Program: Time limit exceeded.\n"},
        {{"--gen", Fixture("sleep_ms") + " 5000", "--std", Fixture("sum"), "--sol", Fixture("sum"), "--gen-time-limit",
          "$64"},
         "Executing Data generated Program: Time limit exceeded.\n"},
    };
    // Each case only needs its line somewhere in the output; exit codes are not checked here.
    for (const TCase& c : cases) {
        test::TCliResult r = Run(c.args);
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.line << "\ngot:\n" << r.out << r.err;
    }
    // Under the limits nothing changes.
    std::vector<std::string> fineArgs = {
        "--gen", Fixture("print_args") + " 1", "--std", Fixture("sum"), "--sol", Fixture("sum"), "--output-limit", "1"};
    // The memory limit is added only where it can be judged; elsewhere it would turn this passing
    // run into a refusal.
    if (test::PeakMemoryIsReported()) fineArgs.insert(fineArgs.end(), {"--memory-limit", "64"});
    test::TCliResult fine = Run(fineArgs);
    EXPECT_EQ(fine.exitCode, 0u) << fine.out;
}

TEST_F(TavroStressTest, CheckersAndBuiltInComparisons) {
    struct TCase {
        std::string gen, sol;
        std::vector<std::string> more;
        std::string expected;  // lines that must follow the contestant's line
    };
    const std::string checker = Fixture("checker");
    const TCase cases[] = {
        {"print_args 7", "exit_with 0", {"--checker", checker}, "Compare result: Two programs output are the same.\n"},
        {"print_args 7 8",
         "print_args 8",
         {"--checker", checker, "--explain"},
         "Compare result: Two programs output are different.\nChecker: expected 15, found 8\n"},
        {"print_args fail", "sum", {"--checker", checker}, "Compare result: Checker failed (exit code 5).\n"},
        {"print_args 3",
         "print_args \" 3 \"",
         {"--compare", "tokens"},
         "Compare result: Two programs output are the same.\n"},
        {"print_args 3",
         "print_args 3.0000001",
         {"--compare", "float:1e-6"},
         "Compare result: Two programs output are the same.\n"},
        {"print_args 3",
         "print_args 3.1",
         {"--compare", "float:1e-6", "--explain"},
         "Compare result: Two programs output are different.\nFirst difference: "},
    };
    for (const TCase& c : cases) {
        // The fixture's name, then its arguments: the file's name ends in .exe on Windows.
        const auto command = [](const std::string& text) {
            const std::size_t blank = text.find(' ');
            return blank == std::string::npos ? Fixture(text) : Fixture(text.substr(0, blank)) + text.substr(blank);
        };
        std::vector<std::string> args = {"--gen", command(c.gen), "--std", Fixture("sum"), "--sol", command(c.sol)};
        args.insert(args.end(), c.more.begin(), c.more.end());
        test::TCliResult r = Run(args);
        // The expected lines must come right after a line ending in "ms.", which is the
        // contestant's timing line.
        EXPECT_NE(r.out.find("ms.\n" + c.expected), std::string::npos) << c.sol << "\ngot:\n" << r.out << r.err;
    }
}

TEST_F(TavroStressTest, QuietShowsFailingRoundsAndASummary) {
    test::TCliResult r = Run(Seeded({"--rounds", "40", "--quiet"}));
    ASSERT_EQ(r.exitCode, 1u);
    std::smatch m;
    // The summary is the last two lines: the counts, the first failing round and the seed, then a
    // command that re-runs only that round with --explain.
    ASSERT_TRUE(std::regex_search(
        r.out, m,
        std::regex(
            R"(\n40 rounds: (\d+) same, (\d+) different; first failure in round (\d+); seed 12345\nRe-run it: [^\n]* --seed 12345 --first-round (\d+) --rounds 1 --explain\n$)")))
        << r.out;
    const std::size_t different = std::stoul(m[2]);
    EXPECT_EQ(std::stoul(m[1]) + different, 40u);
    EXPECT_GT(different, 0u);
    // The first failing round in the summary is also the round the re-run command starts from.
    EXPECT_EQ(m[3], m[4]);
    // Each failing round shows its seven lines, where it differs and its case handed over.
    EXPECT_EQ(test::CountLines(r.out), different * 16 + 2);
    EXPECT_NE(r.out.find("#" + std::string(m[3]) + ":\n"), std::string::npos);
}

TEST_F(TavroStressTest, JsonHasOneObjectPerRound) {
    test::TCliResult r = Run(Seeded({"--rounds", "3", "--json"}));
    ASSERT_EQ(test::CountLines(r.out), 3u) << r.out;
    // A single \d is enough for "round", since only rounds 1 to 3 run; each line must be one whole
    // object ending in the verdict.
    std::regex object(
        R"re(\{"round":\d,"seed":\d+,"generator_command":"[^"]+","generator":\{"outcome":"finished","user_ms":\d+,"peak_memory_kb":\d+\},.*"verdict":"(same|different)"\})re");
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(std::regex_match(line, object)) << line;
}

TEST_F(TavroStressTest, BadOptionsAreRefusedUpFront) {
    test::WriteFile(Path("a-file"), "");
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--gen", "gen {5..2}"}, "{5..2}"},
        {{"--memory-limit", "-5"}, "--memory-limit"},
        {{"--keep", "a-file/sub"}, "--keep: cannot create a-file/sub"},
        {{"--compare", "float:x"}, "--compare"},
        {{"--checker", "c", "--compare", "tokens"}, "cannot be used together"},
        {{"--jobs", "0"}, "--jobs"},
        {{"--first-round", "4294967295", "--rounds", "2"}, "--first-round"},
        {{"--checker", "no-such-checker"}, "--checker no-such-checker: not found in PATH"},
    };
    for (const auto& [more, message] : cases) {
        std::vector<std::string> args = {"--std", Fixture("sum"), "--sol", Fixture("sum")};
        // A case that tests --gen supplies its own; every other case gets a plain print_args
        // generator.
        if (more[0] != "--gen") args.insert(args.end(), {"--gen", Fixture("print_args")});
        args.insert(args.end(), more.begin(), more.end());
        test::TCliResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2u) << message;
        // Only part of the message is checked, so the test fixes which option is named, not the
        // whole wording.
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace tavro
