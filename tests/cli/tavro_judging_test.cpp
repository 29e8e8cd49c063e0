// Replaying a folder of inputs, keeping the smallest failing cases, a
// validator, and the judge's stack and CPU-time limits, through the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <regex>

#include "tests/cli/tavro_runner.h"

namespace tavro {
namespace {

using test::Fixture;

// Drives the real binary through one TTavroRunner. Arguments use paths relative to tavro.Dir(),
// and Path turns a name into the full path so the test can read or write files directly.
class TavroJudgingTest : public ::testing::Test {
protected:
    test::TCliResult Run(const std::vector<std::string>& args) const { return tavro.Run(args); }
    std::string Path(const std::string& name) const { return tavro.Dir() / name; }
    // mkdir -p runs in the runner's shell, so an existing folder is no error. An ASSERT here only
    // returns from this helper; it does not end the calling test.
    void MakeFolder(const std::string& name) const { ASSERT_EQ(tavro.RunShell("mkdir -p " + name).exitCode, 0u); }
    // The folder's file names, sorted.
    std::vector<std::string> Files(const std::string& name) const {
        std::vector<std::string> out;
        // A folder that cannot be opened gives an empty list. Dot files are left out, and the sort
        // makes the result independent of readdir's order so it can be compared to a fixed vector.
        if (DIR* dir = ::opendir(Path(name).c_str())) {
            while (const dirent* entry = ::readdir(dir))
                if (entry->d_name[0] != '.') out.push_back(entry->d_name);
            ::closedir(dir);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // The fourth line of every round, in order.
    static std::vector<std::string> FourthLines(const std::string& report) {
        std::vector<std::string> out;
        // Captures the line right after a round's "#N:" header and its row of '=' characters. In a
        // replay, that line names the input file read.
        std::regex round(R"(#\d+:\n=+\n([^\n]*)\n)");
        for (std::sregex_iterator it(report.begin(), report.end(), round), end; it != end; ++it)
            out.push_back((*it)[1]);
        return out;
    }
    test::TTavroRunner tavro;
};

// Replay takes only visible *.in files, and in number-aware order: round-2.in comes before
// round-10.in, unlike plain string order. The hidden file, the partial copy and the .txt file are
// skipped, so three rounds of seven lines give 21.
TEST_F(TavroJudgingTest, ReplayReadsEveryInputInNameOrderWithTheUsualReportAndExitStatus) {
    MakeFolder("cases");
    test::WriteFile(Path("cases/round-1.in"), "2 1\n");
    test::WriteFile(Path("cases/round-10.in"), "5\n");
    test::WriteFile(Path("cases/round-2.in"), "4 3\n");
    test::WriteFile(Path("cases/.round-3.in.part-1"), "9\n");  // a copy cut short, and a hidden file
    test::WriteFile(Path("cases/.hidden.in"), "9\n");
    test::WriteFile(Path("cases/notes.txt"), "9\n");

    test::TCliResult r = Run({"--tests", "cases", "--std", Fixture("sum"), "--sol", Fixture("sum")});
    EXPECT_EQ(r.exitCode, 0u) << r.out << r.err;
    EXPECT_EQ(test::CountLines(r.out), 21u) << r.out;
    EXPECT_EQ(FourthLines(r.out),
              (std::vector<std::string>{"Reading input: cases/round-1.in.", "Reading input: cases/round-2.in.",
                                        "Reading input: cases/round-10.in."}))
        << r.out;
    // Replayed rounds run no generator, so no generator line appears.
    EXPECT_EQ(r.out.find("Data generated"), std::string::npos) << r.out;

    // sum_wrong fails on an odd first number: only round-10.in, the third.
    r = Run({"--tests", "cases", "--std", Fixture("sum"), "--sol", Fixture("sum_wrong"), "--quiet"});
    // Only round-10.in starts with an odd number (5), so exactly the third round fails.
    EXPECT_EQ(r.exitCode, 1u) << r.out;
    EXPECT_NE(r.out.find("3 rounds: 2 same, 1 different; first failure in round 3\n"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find("Failure in round 3: wrong answer.\nInput file: cases/round-10.in\nInput (1 line, 2 bytes):\n5\n"),
        std::string::npos)
        << r.out;
    // Its re-run line runs that one input again.
    const std::size_t at = r.out.find("Re-run it: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // 11 is the length of "Re-run it: ". The rest of that line is a shell command, run in the
    // runner's folder, that must replay only round-10.in and fail again.
    test::TCliResult again = tavro.RunShell(r.out.substr(at + 11, r.out.find('\n', at) - at - 11));
    EXPECT_EQ(again.exitCode, 1u) << again.out << again.err;
    EXPECT_EQ(FourthLines(again.out), std::vector<std::string>{"Reading input: cases/round-10.in."}) << again.out;

    struct TRefused {
        std::vector<std::string> more;
        std::string message;
    };
    // Each refusal names its problem: --gen together with --tests, neither of them given, a
    // missing folder, more rounds or a later first round than the three inputs allow, and a single
    // missing file.
    const TRefused refused[] = {
        {{"--tests", "cases", "--gen", Fixture("print_args") + " 1"}, "--gen and --tests cannot be used together"},
        {{}, "--gen is required"},
        {{"--tests", "missing"}, "--tests missing: "},
        {{"--tests", "cases", "--rounds", "4"}, "--rounds 4 from round 1 needs 4 inputs; cases holds 3"},
        {{"--tests", "cases", "--first-round", "4"}, "--first-round 4: cases holds only 3 inputs"},
        {{"--tests", "cases/round-99.in"}, "--tests cases/round-99.in: "},
    };
    // Each refusal must exit with 2 and print nothing on standard output.
    for (const TRefused& c : refused) {
        std::vector<std::string> args = {"--std", Fixture("sum"), "--sol", Fixture("sum")};
        args.insert(args.end(), c.more.begin(), c.more.end());
        test::TCliResult no = Run(args);
        EXPECT_EQ(no.exitCode, 2u) << c.message;
        EXPECT_NE(no.err.find(c.message), std::string::npos) << no.err;
        EXPECT_EQ(no.out, "");
    }
    // An empty folder is refused too, instead of running zero rounds.
    MakeFolder("empty");
    test::TCliResult none = Run({"--tests", "empty", "--std", Fixture("sum"), "--sol", Fixture("sum")});
    EXPECT_EQ(none.exitCode, 2u);
    EXPECT_NE(none.err.find("--tests empty: no *.in file in it"), std::string::npos) << none.err;
}

TEST_F(TavroJudgingTest, AKeptFolderIsReplayedAfterTheFix) {
    // sum_wrong fails on an odd first number, so with seed 5 some of the 12 rounds fail, and
    // --keep stores each failing round.
    test::TCliResult r = Run({"--gen", Fixture("print_args") + " {1..9} {1..9}", "--std", Fixture("sum"), "--sol",
                              Fixture("sum_wrong"), "--rounds", "12", "--seed", "5", "--keep", "kept", "--quiet"});
    ASSERT_EQ(r.exitCode, 1u) << r.out;
    std::size_t failures = 0;
    // Counts the failure reports. The replay below expects exactly this many rounds, one per kept
    // case.
    for (std::size_t at = 0; (at = r.out.find("Failure in round", at)) != std::string::npos; ++at) ++failures;
    ASSERT_GT(failures, 0u);
    // Still failing before the fix, passing after it, one round per kept case.
    test::TCliResult before =
        Run({"--tests", "kept", "--std", Fixture("sum"), "--sol", Fixture("sum_wrong"), "--quiet"});
    // Replaying the kept folder with the wrong solution fails every round; with sum, every round
    // passes.
    EXPECT_EQ(before.exitCode, 1u);
    EXPECT_NE(before.out.find(std::to_string(failures) + " rounds: 0 same, " + std::to_string(failures) + " different"),
              std::string::npos)
        << before.out;
    test::TCliResult after = Run({"--tests", "kept", "--std", Fixture("sum"), "--sol", Fixture("sum"), "--quiet"});
    EXPECT_EQ(after.exitCode, 0u) << after.out;
    EXPECT_NE(after.out.find(std::to_string(failures) + " rounds: " + std::to_string(failures) + " same"),
              std::string::npos)
        << after.out;
}

TEST_F(TavroJudgingTest, KeepMaxKeepsTheSmallestInputsAndRemovesOnlyWhatItReplaced) {
    MakeFolder("cases");
    // Inputs of 51, 11, 31, 6 and 41 bytes, failing every one.
    const std::pair<const char*, std::size_t> inputs[] = {{"a", 50}, {"b", 10}, {"c", 30}, {"d", 5}, {"e", 40}};
    // Each input is digits-1 zeros, then a 1 and a newline: a is 51 bytes, b 11, c 31, d 6 and e
    // 41. crash fails on all five.
    for (const auto& [name, digits] : inputs)
        test::WriteFile(Path("cases/") + name + ".in", std::string(digits - 1, '0') + "1\n");
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(std::string("jobs ") + jobs);
        // Each pass starts from a folder holding only an older file that the run must neither
        // count nor remove.
        tavro.RunShell("rm -rf kept && mkdir kept");
        test::WriteFile(Path("kept/round-7.in"), std::string(500, '1'));  // the user's own, from before
        test::TCliResult r = Run({"--tests", "cases", "--std", Fixture("sum"), "--sol", Fixture("crash"), "--keep",
                                  "kept", "--keep-max", "2", "--jobs", jobs});
        EXPECT_EQ(r.exitCode, 1u);
        // With two slots, the two smallest inputs remain, b (round 2) and d (round 4), each with
        // its answer and output. round-7.in stays untouched, whatever order the workers finished
        // in.
        EXPECT_EQ(Files("kept"), (std::vector<std::string>{"round-2.ans", "round-2.in", "round-2.out", "round-4.ans",
                                                           "round-4.in", "round-4.out", "round-7.in"}))
            << r.out;
        // Only a single worker fixes the order of the messages. Round 3 (31 bytes) replaces round
        // 1 (51), round 4 then replaces round 3, and round 5 (41 bytes) is larger than both kept
        // cases.
        if (std::string(jobs) == "1") {
            EXPECT_NE(r.out.find("Kept: kept/round-3.in kept/round-3.ans kept/round-3.out\nDropped a larger case kept "
                                 "before: kept/round-1.in kept/round-1.ans kept/round-1.out (--keep-max 2).\n"),
                      std::string::npos)
                << r.out;
            EXPECT_NE(r.out.find("Not kept: 2 cases are kept already (--keep-max 2), none larger than this one.\n"
                                 "Failure in round 5"),
                      std::string::npos)
                << r.out;
        }
    }
    tavro.RunShell("rm -rf kept");
    // With one slot, b in round 2 replaces a from round 1, so both appear in the kept and dropped
    // lists, and e in round 5 is reported as crowded out.
    test::TCliResult json = Run({"--tests", "cases", "--std", Fixture("sum"), "--sol", Fixture("crash"), "--keep",
                                 "kept", "--keep-max", "1", "--json"});
    EXPECT_NE(json.out.find("\"round\":2,\"input_file\":\"cases/b.in\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"kept\":[\"kept/round-2.in\",\"kept/round-2.ans\",\"kept/round-2.out\"],\"dropped\":["
                            "\"kept/round-1.in\",\"kept/round-1.ans\",\"kept/round-1.out\"]}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"round\":5,\"input_file\":\"cases/e.in\""), std::string::npos);
    EXPECT_NE(json.out.find("\"crowded_out\":true}"), std::string::npos) << json.out;

    test::TCliResult alone =
        Run({"--tests", "cases", "--std", Fixture("sum"), "--sol", Fixture("sum"), "--keep-max", "3"});
    // --keep-max without --keep is a usage error.
    EXPECT_EQ(alone.exitCode, 2u);
    EXPECT_NE(alone.err.find("--keep-max needs --keep DIR"), std::string::npos) << alone.err;
}

TEST_F(TavroJudgingTest, AnInputTheValidatorRefusesIsTheGeneratorsFaultAndNoVerdict) {
    // The validator accepts integers from 1 to 5.
    const std::string validator = Fixture("range_validator") + " 1 5";
    // crash as the contestant shows that neither solution runs on it.
    test::TCliResult r = Run({"--gen", Fixture("print_args") + " 3 9", "--std", Fixture("sum"), "--sol",
                              Fixture("crash"), "--validator", validator, "--keep", "kept", "--quiet"});
    // print_args writes each argument on its own line, so the input is "3\n9\n" and 9 is out of
    // range. Neither program runs, the round counts as an invalid input rather than a difference,
    // the run still fails, and only the input is kept.
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(
        test::WithoutTimes(r.out).find(
            "Executing Data generated Program: #ms.\n"
            "Executing Standard Program: Not run (invalid input).\n"
            "Executing Contestant's Program: Not run (invalid input).\n"
            "Compare result: No verdict: the generator wrote an invalid input: FAIL Integer 9 violates the "
            "range [1, 5].\nKept: kept/round-1.in\n"
            "Failure in round 1: the generator wrote an invalid input: FAIL Integer 9 violates the range [1, 5].\n"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("1 round: 0 same, 0 different, 1 invalid input; first failure in round 1\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Files("kept"), std::vector<std::string>{"round-1.in"});
    EXPECT_EQ(test::ReadFile(Path("kept/round-1.in")), "3\n9\n");

    struct TCase {
        std::vector<std::string> args;
        std::uint32_t exitCode;
        std::string expected;
    };
    const TCase cases[] = {
        // A valid input runs as ever; the validator read the generator's output.
        {{"--gen", Fixture("print_args") + " 3 5", "--sol", Fixture("sum")}, 0, "Two programs output are the same"},
        {{"--gen", Fixture("print_args") + " 3 5", "--sol", Fixture("crash")}, 1, "Runtime error at139"},
        {{"--gen", Fixture("print_args") + " 0", "--sol", Fixture("sum"), "--json"},
         1,
         "\"standard\":null,\"contestant\":null,\"verdict\":\"invalid input\",\"validator_message\":\"FAIL Integer 0 "
         "violates the range [1, 5]\"}"},
        {{"--gen", Fixture("print_args") + " 0", "--sol", Fixture("sum"), "--stop-on-failure"},
         1,
         "Stopped at the first failure, round 1: the generator wrote an invalid input: FAIL Integer 0 violates the "
         "range [1, 5].\n"},
    };
    for (const TCase& c : cases) {
        // Every case shares --std sum and the validator; each case adds the generator, the
        // solution and any output option.
        std::vector<std::string> args = {"--std", Fixture("sum"), "--validator", validator};
        args.insert(args.end(), c.args.begin(), c.args.end());
        test::TCliResult got = Run(args);
        EXPECT_EQ(got.exitCode, c.exitCode) << c.expected << "\n" << got.out;
        EXPECT_NE(got.out.find(c.expected), std::string::npos) << got.out;
    }

    // A validator that crashes cannot vouch for the input either way.
    test::TCliResult crashed = Run({"--gen", Fixture("print_args") + " 1", "--std", Fixture("sum"), "--sol",
                                    Fixture("sum"), "--validator", Fixture("crash"), "--explain"});
    // A crashing validator gives no verdict, the contestant's program is not run, and the round is
    // not reported as an invalid input.
    EXPECT_EQ(crashed.exitCode, 1u);
    EXPECT_NE(crashed.out.find("Executing Contestant's Program: Not run (the validator failed).\nCompare result: No "
                               "verdict: the validator failed (killed by SIGSEGV"),
              std::string::npos)
        << crashed.out;
    EXPECT_EQ(crashed.out.find("invalid input"), std::string::npos) << crashed.out;

    // Replayed inputs are validated too, and named.
    MakeFolder("cases");
    // A replayed input is validated the same way, and the message names its file instead of
    // blaming a generator.
    test::WriteFile(Path("cases/x.in"), "7\n");
    test::TCliResult replayed =
        Run({"--tests", "cases", "--std", Fixture("sum"), "--sol", Fixture("sum"), "--validator", validator});
    EXPECT_EQ(replayed.exitCode, 1u);
    EXPECT_NE(replayed.out.find("No verdict: the input file cases/x.in is invalid: FAIL Integer 7"), std::string::npos)
        << replayed.out;

    test::TCliResult missing = Run({"--gen", Fixture("print_args") + " 1", "--std", Fixture("sum"), "--sol",
                                    Fixture("sum"), "--validator", "./no-such-validator"});
    // A validator that cannot be found is a usage error, exit code 2.
    EXPECT_EQ(missing.exitCode, 2u);
    EXPECT_NE(missing.err.find("--validator ./no-such-validator"), std::string::npos) << missing.err;
}

TEST_F(TavroJudgingTest, StackLimitLetsDeepRecursionPassInAllThreePrograms) {
    // 60000 frames of 1 KiB: far beyond the usual 8 MB stack.
    const std::string deep = Fixture("deep_recursion") + " 60000";
    // The wall clock is generous: touching 60 MB of stack is slow on a busy machine, and
    // the stack, not the time, is what this judges.
    const std::vector<std::string> args = {"--gen", deep,        "--std",        deep,   "--sol",
                                           deep,    "--explain", "--time-limit", "20000"};
    // Without --stack-limit, the generator is the first program to crash on the deep recursion.
    test::TCliResult without = Run(args);
    EXPECT_EQ(without.exitCode, 1u);
    EXPECT_NE(without.out.find("Executing Data generated Program: Runtime error at139.\n"), std::string::npos)
        << without.out;
    // Both a size and unlimited must let all three programs finish without a runtime error.
    for (const char* limit : {"256", "unlimited"}) {
        std::vector<std::string> with = args;
        with.insert(with.end(), {"--stack-limit", limit});
        test::TCliResult r = Run(with);
        EXPECT_EQ(r.exitCode, 0u) << limit << "\n" << r.out;
        EXPECT_EQ(r.out.find("Runtime error"), std::string::npos) << r.out;
    }
    // Zero, non-numeric, negative, empty and very large values are all refused with exit code 2
    // and a message naming the option.
    for (const char* bad : {"0", "12x", "-1", "", "99999999"}) {
        std::vector<std::string> with = args;
        with.insert(with.end(), {"--stack-limit", bad});
        test::TCliResult r = Run(with);
        EXPECT_EQ(r.exitCode, 2u) << bad;
        EXPECT_NE(r.err.find("--stack-limit"), std::string::npos) << r.err;
    }
}

TEST_F(TavroJudgingTest, CpuTimeLimitCountsUserAndSystemTimeAndTheClockDefaultsToTwiceIt) {
    struct TCase {
        std::string sol;
        std::vector<std::string> limits;
        std::string words;  // a pattern for what follows "Failure in round 1: "; empty: it passes
    };
    const TCase cases[] = {
        // Spent in the kernel: counted, though its user time is next to nothing.
        {"system_burn_ms 600",
         {"--cpu-time-limit", "300", "--time-limit", "10000"},
         R"(time limit exceeded: \d+ ms of CPU time \(limit 300 ms of CPU time; \d+ ms of wall-clock time\))"},
        {"system_burn_ms 600", {"--time-limit", "10000"}, ""},
        // Ended by itself below the system's whole-second backstop, but over the limit.
        {"burn_ms 700",
         {"--cpu-time-limit", "400", "--time-limit", "10000"},
         R"(time limit exceeded: \d+ ms of CPU time \(limit 400 ms of CPU time; \d+ ms of wall-clock time\))"},
        {"burn_ms 100", {"--cpu-time-limit", "1000"}, ""},
        // Waiting costs no CPU; the clock's limit is twice the CPU limit unless given.
        {"sleep_ms 600", {"--cpu-time-limit", "500"}, ""},
        {"sleep_ms 3000",
         {"--cpu-time-limit", "500"},
         R"(time limit exceeded: stopped after \d+ ms \(limit 1000 ms; \d+ ms of CPU time\))"},
    };
    for (const TCase& c : cases) {
        // The standard program burns no time, so any time-limit verdict in these cases is the
        // contestant's.
        std::vector<std::string> args = {
            "--gen",    Fixture("print_args") + " 1", "--std", Fixture("burn_ms") + " 0", "--sol", Fixture(c.sol),
            "--explain"};
        args.insert(args.end(), c.limits.begin(), c.limits.end());
        test::TCliResult r = Run(args);
        // c.limits[1] is the first limit's value, so every case must list at least one option with
        // its value.
        SCOPED_TRACE(c.sol + " " + c.limits[1]);
        // Passing cases only check the exit code.
        if (c.words.empty()) {
            EXPECT_EQ(r.exitCode, 0u) << r.out;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1u) << r.out;
        EXPECT_NE(r.out.find("Executing Contestant's Program: Time limit exceeded.\n"), std::string::npos) << r.out;
        // The reason is a regex, so it matches whatever times were measured.
        EXPECT_TRUE(std::regex_search(r.out, std::regex("Failure in round 1: " + c.words + "\\.\\n"))) << r.out;
    }
    test::TCliResult json =
        Run({"--gen", Fixture("print_args") + " 1", "--std", Fixture("sum"), "--sol", Fixture("burn_ms") + " 700",
             "--cpu-time-limit", "300", "--time-limit", "10000", "--json"});
    // In JSON, the contestant's result carries both the CPU time and the wall-clock time next to
    // the outcome.
    EXPECT_TRUE(std::regex_search(
        json.out, std::regex(R"("contestant":\{"outcome":"time limit exceeded","cpu_ms":\d+,"wall_ms":\d+)")))
        << json.out;
}

}  // namespace
}  // namespace tavro
