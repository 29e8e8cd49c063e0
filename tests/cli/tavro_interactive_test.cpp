// Interactive problems through the real binary: the interactor and the
// contestant's program wired together, judged by the interactor's exit code.
#include <gtest/gtest.h>

#include <dirent.h>
#include <regex>
#include <set>

#include "tests/cli/tavro_runner.h"

namespace tavro {
namespace {

using test::Fixture;

// Runs the real binary through one TTavroRunner. Round fixes the generator, the solution and the
// interactor for a single round, and Listing reads back the files that --keep left in the runner's
// folder.
class TavroInteractiveTest : public ::testing::Test {
protected:
    // One round on the input "N X", the guesser and the interactor in the given modes.
    test::TCliResult Round(const std::string& input, const std::string& guesser, const std::string& interactor,
                           std::vector<std::string> more = {}) const {
        // The input sits in single quotes so that "N X" reaches print_args as one argument. The
        // guesser and the interactor each get their mode as their only argument, and the 500 ms
        // limit keeps a hanging round short.
        std::vector<std::string> args = {"--gen",        Fixture("print_args") + " '" + input + "'",
                                         "--sol",        Fixture("guesser") + " " + guesser,
                                         "--interactor", Fixture("guess_interactor") + " " + interactor,
                                         "--time-limit", "500"};
        // Extra options go after the fixed ones, so a test can add --explain, --keep or --std to
        // any round.
        args.insert(args.end(), more.begin(), more.end());
        return tavro.Run(args);
    }
    // Lists the names in a folder under the runner's directory, leaving out dot files, which also
    // drops . and .. entries. A folder that cannot be opened gives an empty set, so a missing
    // --keep folder compares as empty.
    std::set<std::string> Listing(const std::string& dir) const {
        std::set<std::string> names;
        if (DIR* d = ::opendir((tavro.Dir() / dir).c_str())) {
            while (dirent* e = ::readdir(d))
                if (e->d_name[0] != '.') names.insert(e->d_name);
            ::closedir(d);
        }
        return names;
    }
    // Round, Listing and the tests that call Run directly all share this runner, and tavro.Dir()
    // is the folder every relative path points into.
    test::TTavroRunner tavro;
};

// Each case is one round run with --explain. The report must show the contestant's line before the
// interactor's, and a failing round must give the expected reason, even when the interactor is the
// one that broke.
TEST_F(TavroInteractiveTest, TheVerdictIsTheInteractorsAndTheContestantsOwnEndComesFirst) {
    struct TCase {
        std::string input, guesser, interactor;
        // Expected exit code: 0 when the round passes, 1 when it fails.
        std::uint32_t exitCode;
        std::string lines;  // the contestant's line and the interactor's, times as #ms
        std::string words;  // a pattern for what follows "Failure in round 1: "; empty when it passed
    };
    const TCase cases[] = {
        {"100 37", "right", "ok", 0, "Executing Contestant's Program: #ms.\nInteractor verdict: accepted.\n", ""},
        {"1 1", "right", "ok", 0, "Executing Contestant's Program: #ms.\nInteractor verdict: accepted.\n", ""},
        // The subtly wrong search only misses the top number.
        {"100 100", "high", "ok", 1, "Executing Contestant's Program: #ms.\nInteractor verdict: wrong answer.\n",
         R"(rejected by the interactor \(wrong answer\): wrong answer guessed 99, the number is 100)"},
        // Both wait to read: the contestant's time limit ends it.
        {"100 5", "hang", "ok", 1,
         "Executing Contestant's Program: Time limit exceeded.\nInteractor verdict: wrong answer.\n",
         R"(time limit exceeded: stopped after \d+ ms \(limit 500 ms; \d+ ms of CPU time\))"},
        {"100 5", "crash", "ok", 1,
         "Executing Contestant's Program: Runtime error at139.\nInteractor verdict: wrong answer.\n",
         R"(runtime error: killed by SIGSEGV[^\n]*)"},
        // Exits before its answer: the interactor's words say what happened.
        {"100 5", "quit", "ok", 1, "Executing Contestant's Program: #ms.\nInteractor verdict: wrong answer.\n",
         R"(rejected by the interactor \(wrong answer\): wrong answer unexpected end of the contestant's output)"},
        // Killed writing to an interactor that had given its verdict: the verdict stands.
        {"100 5", "flood", "ok", 1,
         "Executing Contestant's Program: Runtime error at141.\nInteractor verdict: wrong answer.\n",
         R"(rejected by the interactor \(wrong answer\): wrong answer too many questions; the contestant's program was then killed writing to the ended interactor)"},
        // An interactor that gives up leaves the contestant without its input:
        // the contestant's end still comes first.
        {"100 5", "right", "quit", 1,
         "Executing Contestant's Program: Runtime error at1.\nInteractor verdict: wrong answer.\n",
         R"(runtime error: exit code 1)"},
        // The interactor's own failure is never the contestant's.
        {"100 5", "right", "fail", 1,
         "Executing Contestant's Program: Runtime error at1.\nInteractor failed (exit code 3, the interactor's own "
         "failure).\n",
         R"(the interactor failed \(exit code 3, the interactor's own failure\), so there is no verdict; the contestant's program: runtime error: exit code 1)"},
        {"100 5", "right", "crash", 1,
         "Executing Contestant's Program: Runtime error at1.\nInteractor failed (killed by SIGSEGV (segmentation "
         "fault; a stack overflow?)).\n",
         R"(the interactor failed \(killed by SIGSEGV \(segmentation fault; a stack overflow\?\)\), so there is no verdict[^\n]*)"},
    };
    // Every case goes through Round with --explain, which is what prints the per-program lines
    // compared below.
    for (const TCase& c : cases) {
        test::TCliResult r = Round(c.input, c.guesser, c.interactor, {"--explain"});
        // Times are replaced before comparing, which is why the expected lines can write #ms for
        // any duration.
        const std::string out = test::WithoutTimes(r.out);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.guesser << "/" << c.interactor << "\n" << out << r.err;
        // Seven lines a round, the standard program's saying there is none.
        EXPECT_NE(out.find("Executing Standard Program: none given.\n" + c.lines), std::string::npos)
            << c.guesser << "/" << c.interactor << "\n"
            << out;
        // A passing round must print no failure at all, not just a different one.
        if (c.words.empty()) {
            EXPECT_EQ(out.find("Failure in round"), std::string::npos) << out;
        } else {
            // The words are a regex, so the cases escape their parentheses and question marks. The
            // pattern is bounded by the newline before it and the full stop and newline after it,
            // so a longer or shorter message does not match.
            EXPECT_TRUE(std::regex_search(out, std::regex("\\nFailure in round 1: " + c.words + "\\.\\n")))
                << c.guesser << "/" << c.interactor << "\n"
                << out;
        }
    }
}

// With --std, the standard program's output becomes the interactor's answer file. print_args 37
// matches the hidden number 37 and the round is accepted.
TEST_F(TavroInteractiveTest, AStandardProgramsOutputIsTheAnswerFile) {
    // The interactor refuses an answer file that does not hold the number.
    test::TCliResult right = Round("100 37", "right", "ok", {"--std", Fixture("print_args") + " 37"});
    EXPECT_EQ(right.exitCode, 0u) << right.out << right.err;
    EXPECT_NE(right.out.find("Interactor verdict: accepted.\n"), std::string::npos) << right.out;
    // An answer of 36 makes the interactor fail on its own. The run still fails with exit code 1,
    // but it reports an interactor failure, not a wrong answer.
    test::TCliResult wrong = Round("100 37", "right", "ok", {"--std", Fixture("print_args") + " 36"});
    EXPECT_EQ(wrong.exitCode, 1u);
    EXPECT_NE(wrong.out.find("Interactor failed (exit code 3, the interactor's own failure).\n"), std::string::npos)
        << wrong.out;
}

// Without --std, only the input and the interaction log are kept. The log opens with the
// interactor's N and the guesser's first question, 50 for N = 100, and it holds the high guesser's
// final wrong answer, 99.
TEST_F(TavroInteractiveTest, KeepHoldsTheInputTheAnswerAndTheInteractionLog) {
    test::TCliResult r = Round("100 100", "high", "ok", {"--keep", "kept"});
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_EQ(Listing("kept"), (std::set<std::string>{"round-1.in", "round-1.log"}));
    EXPECT_EQ(test::ReadFile(tavro.Dir() / "kept/round-1.in"), "100 100\n");
    const std::string log = test::ReadFile(tavro.Dir() / "kept/round-1.log");
    EXPECT_EQ(log.rfind("N 100\n? 50\n", 0), 0u) << log;
    EXPECT_NE(log.find("! 99\n"), std::string::npos) << log;

    // Adding --std adds round-1.ans, which holds the standard program's output, next to the other
    // two files.
    r = Round("100 100", "high", "ok", {"--keep", "with-answer", "--std", Fixture("print_args") + " 100"});
    EXPECT_EQ(Listing("with-answer"), (std::set<std::string>{"round-1.in", "round-1.ans", "round-1.log"}));
    EXPECT_EQ(test::ReadFile(tavro.Dir() / "with-answer/round-1.ans"), "100\n");
}

// The hidden number is drawn from 90..100 with seed 11, and the high guesser fails only on 100. So
// 30 rounds hold both verdicts, and one worker and two must give the same report once times are
// removed.
TEST_F(TavroInteractiveTest, ManyWorkersReportAsOneAndJsonAndStopOnFailureWork) {
    // Builds the shared command line and appends each call's own options after it.
    auto args = [](std::vector<std::string> more) {
        std::vector<std::string> a = {"--gen",        Fixture("print_args") + " '100 {90..100}'",
                                      "--sol",        Fixture("guesser") + " high",
                                      "--interactor", Fixture("guess_interactor") + " ok",
                                      "--rounds",     "30",
                                      "--seed",       "11"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    test::TCliResult one = tavro.Run(args({}));
    test::TCliResult two = tavro.Run(args({"--jobs", "2"}));
    EXPECT_EQ(one.exitCode, 1u);
    EXPECT_EQ(test::WithoutTimes(one.out), test::WithoutTimes(two.out));
    EXPECT_NE(one.out.find("Interactor verdict: accepted.\n"), std::string::npos);
    EXPECT_NE(one.out.find("Interactor verdict: wrong answer.\n"), std::string::npos);

    // JSON prints one line per round, so 30 lines, and each failing round is marked as
    // interactive.
    test::TCliResult json = tavro.Run(args({"--json", "--jobs", "2"}));
    EXPECT_EQ(test::CountLines(json.out), 30u);
    EXPECT_NE(json.out.find(R"("verdict":"different","interactive":true)"), std::string::npos) << json.out;

    // Stopping at the first rejection prints its reason and cuts the report short of the full 30
    // rounds.
    test::TCliResult stopped = tavro.Run(args({"--stop-on-failure", "--jobs", "2"}));
    EXPECT_NE(stopped.out.find(": the interactor rejected it.\n"), std::string::npos) << stopped.out;
    EXPECT_LT(test::CountLines(stopped.out), test::CountLines(one.out));
}

// TAVRO_DEMO_DIR comes from the build. Fixed seeds make each run find the same thing every time:
// the guessing demo asks too many questions, the other demo's failure is shrunk, and the slowest
// input is written to slowest.in.
TEST_F(TavroInteractiveTest, TheDemoProblemsBugsAreFoundShrunkAndTimed) {
    const std::string demo = TAVRO_DEMO_DIR;
    test::TCliResult r = tavro.Run({"--gen", demo + "/guess_gen {seed}", "--sol", demo + "/guess_solution",
                                    "--interactor", demo + "/guess_interactor", "--rounds", "300", "--seed", "42",
                                    "--stop-on-failure", "--keep", "kept"});
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.out.find(": rejected by the interactor (wrong answer): wrong answer more than 30 questions"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(": the interactor rejected it.\n"), std::string::npos) << r.out;

    // The other demo's all-negative bug, shrunk from the generator's size down.
    r = tavro.Run({"--gen", demo + "/gen {seed} {3..6}", "--std", demo + "/brute", "--sol", demo + "/fast", "--rounds",
                   "1000", "--seed", "42", "--shrink"});
    // Starting from sizes of 3 to 6, the shrinker must report a smaller failing input.
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.out.find("Shrunk input: "), std::string::npos) << r.out;

    // Brute against itself always agrees, so exit code 0 shows that --find-slowest changes no
    // verdict while still writing slowest.in.
    r = tavro.Run({"--gen", demo + "/gen {seed} {3..30}", "--std", demo + "/brute", "--sol", demo + "/brute",
                   "--rounds", "20", "--seed", "42", "--find-slowest", "--quiet"});
    EXPECT_EQ(r.exitCode, 0u) << r.out;
    EXPECT_NE(r.out.find("Slowest input: round "), std::string::npos) << r.out;
    EXPECT_TRUE(test::PathExists(tavro.Dir() / "slowest.in"));
}

// base has neither --std nor --interactor, so the empty case shows that --std is required without
// an interactor. The other cases pair --interactor with an option it refuses, or name a missing
// program. All of them must exit with 2 and put the message on standard error.
TEST_F(TavroInteractiveTest, OptionsThatCannotGoWithAnInteractorAreRefused) {
    const std::vector<std::string> base = {"--gen", Fixture("print_args") + " '9 3'", "--sol", Fixture("guesser")};
    struct TCase {
        std::vector<std::string> more;
        std::string message;
    };
    const TCase cases[] = {
        {{}, "--std is required"},
        {{"--interactor", Fixture("guess_interactor") + " ok", "--checker", Fixture("checker")},
         "--interactor and --checker cannot be used together"},
        {{"--interactor", Fixture("guess_interactor") + " ok", "--compare", "tokens"},
         "--interactor and --compare cannot be used together"},
        {{"--interactor", "./no-such-interactor"}, "--interactor ./no-such-interactor"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.more.begin(), c.more.end());
        test::TCliResult r = tavro.Run(args);
        EXPECT_EQ(r.exitCode, 2u) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace tavro
