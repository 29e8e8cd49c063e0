// Replay and kept cases on folders other runs, other programs and odd names
// share: entries that are no files, names with control bytes, one input file,
// several runs keeping into one folder, a range run twice, sparse and endless
// outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/files.h"
#include "tests/cli/tavro_runner.h"

namespace tavro {
namespace {

using test::Fixture;

// Counts every occurrence of `what`, overlapping ones included, by resuming one byte past each
// hit.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class TavroReplayKeepTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return tavro.Dir() / name; }
    // ASSERT here ends only this helper, not the test that called it, so a failed mkdir shows up
    // as a failure while the test goes on.
    void MakeFolder(const std::string& name) const { ASSERT_EQ(tavro.RunShell("mkdir -p " + name).exitCode, 0u); }
    // The folder's entry names, sorted, hidden ones too.
    static std::vector<std::string> Files(const std::string& path) {
        std::vector<std::string> out;
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(dir))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    out.push_back(entry->d_name);
            ::closedir(dir);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Captures the line under each round's "#N:" header and row of '='; "#1:\n===\nReading input:
    // a.in.\n" gives "Reading input: a.in.".
    static std::vector<std::string> FourthLines(const std::string& report) {
        std::vector<std::string> out;
        std::regex round(R"(#\d+:\n=+\n([^\n]*)\n)");
        for (std::sregex_iterator it(report.begin(), report.end(), round), end; it != end; ++it)
            out.push_back((*it)[1]);
        return out;
    }
    // Runs tavro, failing the test instead of waiting for ever on one that hangs.
    test::TCliResult RunWithin(const std::vector<std::string>& args, std::chrono::seconds limit) const {
        platform::TChildProcess child = tavro.Start(args);
        // The result is read whether or not the tool ended within `limit`; a hang only fails the
        // check below.
        const bool ended = child.Wait(limit, platform::kNoHandle) == platform::TWaitStatus::Ended;
        test::TCliResult result = tavro.Finish(child);
        EXPECT_TRUE(ended) << "still running after " << limit.count() << " s:\n" << result.out << result.err;
        return result;
    }
    test::TTavroRunner tavro;
};

// cases/d.in is a folder and cases/c.in a FIFO: both are skipped by name, while a.in and b.in run.
// Round 1's standard program, started in Temp, turns ../cases/b.in into a FIFO, so round 2 must
// refuse it rather than block. Thirty seconds bounds a hang.
TEST_F(TavroReplayKeepTest, EntriesThatAreNoRegularFilesAreNamedAndNeverWaitedOn) {
    MakeFolder("cases/d.in");
    test::WriteFile(Path("cases/a.in"), "1 2\n");
    test::WriteFile(Path("cases/b.in"), "3 4\n");
    ASSERT_EQ(tavro.RunShell("mkfifo cases/c.in").exitCode, 0u);
    // Round 1's standard program turns b.in into a FIFO with no writer before round 2 reads it.
    test::TCliResult r =
        RunWithin({"--tests", "cases", "--std", Fixture("plant") + " fifo ../cases/b.in", "--sol", Fixture("sum")},
                  std::chrono::seconds(30));
    EXPECT_EQ(r.exitCode, 1u) << r.out << r.err;
    EXPECT_NE(r.err.find("tavro: --tests: skipped cases/c.in: not a regular file\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("tavro: --tests: skipped cases/d.in: not a regular file\n"), std::string::npos) << r.err;
    EXPECT_EQ(FourthLines(r.out),
              (std::vector<std::string>{"Reading input: cases/a.in.",
                                        "Reading input: cases/b.in: cannot read (not a regular file: a FIFO)."}))
        << r.out;
    EXPECT_FALSE(test::PathExists(Path("Temp"))) << "the scratch folder was left behind";

    // Named on the command line, a FIFO is refused at once too.
    test::TCliResult fifo = RunWithin({"--tests", "cases/c.in", "--std", Fixture("sum"), "--sol", Fixture("sum")},
                                      std::chrono::seconds(30));
    // Given as the --tests argument itself, the FIFO fails the run with exit 2 instead of being
    // skipped.
    EXPECT_EQ(fifo.exitCode, 2u) << fifo.out << fifo.err;
}

// Names holding a newline, a tab and ESC, and two bytes that are not UTF-8.
TEST_F(TavroReplayKeepTest, ControlBytesInNamesAreShownEscapedAndTheJsonStaysValid) {
    MakeFolder("cases");
    test::WriteFile(Path("cases/new\nline.in"), "1 2\n");
    test::WriteFile(Path("cases/tab\there\x1b.in"), "3 4\n");
    test::WriteFile(Path("cases/\xff\xfe.in"), "5 6\n");
    test::TCliResult r = tavro.Run({"--tests", "cases", "--std", Fixture("sum"), "--sol", Fixture("sum")});
    EXPECT_EQ(r.exitCode, 0u) << r.out << r.err;
    // Seven lines a round, whatever the names hold.
    EXPECT_EQ(test::CountLines(r.out), 21u) << r.out;
    // Newline and ESC show as \x0a and \x1b and the tab as \t; the bytes that are not UTF-8 pass
    // into the text report unchanged.
    EXPECT_EQ(FourthLines(r.out), (std::vector<std::string>{"Reading input: cases/new\\x0aline.in.",
                                                            "Reading input: cases/tab\\there\\x1b.in.",
                                                            "Reading input: cases/\xff\xfe.in."}))
        << r.out;

    // The failure's lines too; the Re-run line keeps the real name for the shell.
    test::TCliResult failing = tavro.Run({"--tests", "cases", "--std", Fixture("sum"), "--sol", Fixture("crash"),
                                          "--first-round", "1", "--rounds", "1", "--stop-on-failure"});
    EXPECT_NE(failing.out.find("Input file: cases/new\\x0aline.in\n"), std::string::npos) << failing.out;

    // Bytes that are no UTF-8, in file names and a generator's command, are \xNN in JSON (every line is
    // parsed strictly by the runner).
    test::TCliResult json = tavro.Run(
        {"--tests", "cases", "--std", Fixture("sum"), "--sol", Fixture("crash"), "--keep", "kept\xc3", "--json"});
    EXPECT_EQ(json.exitCode, 1u) << json.err;
    EXPECT_NE(json.out.find(R"("input_file":"cases/new\nline.in")"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(R"("input_file":"cases/\\xff\\xfe.in")"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(R"("kept":["kept\\xc3/round-1.in",)"), std::string::npos) << json.out;
    test::TCliResult generated = tavro.Run(
        {"--gen", Fixture("print_args") + " 7 \xe9", "--std", Fixture("sum"), "--sol", Fixture("sum"), "--json"});
    // The generator's \xe9 argument appears in the generator field as JSON text \\xe9.
    EXPECT_NE(generated.out.find(" 7 \\\\xe9\",\"generator\":"), std::string::npos) << generated.out;
}

// A single file given to --tests is one round; asking to start at round 2 of it, or naming a file
// that does not exist, ends the run with exit 2.
TEST_F(TavroReplayKeepTest, OneInputFileIsReplayedOnItsOwn) {
    MakeFolder("cases");
    test::WriteFile(Path("cases/shrunk.txt"), "2 3\n");
    test::TCliResult r = tavro.Run({"--tests", "cases/shrunk.txt", "--std", Fixture("sum"), "--sol", Fixture("sum")});
    EXPECT_EQ(r.exitCode, 0u) << r.out << r.err;
    EXPECT_EQ(FourthLines(r.out), std::vector<std::string>{"Reading input: cases/shrunk.txt."}) << r.out;
    EXPECT_NE(r.out.find("Two programs output are the same"), std::string::npos) << r.out;

    test::TCliResult wrong =
        tavro.Run({"--tests", "cases/shrunk.txt", "--std", Fixture("sum"), "--sol", Fixture("sum_wrong"), "--json"});
    EXPECT_NE(wrong.out.find(R"("round":1,"input_file":"cases/shrunk.txt")"), std::string::npos) << wrong.out;
    // With --json, the single failing round is the report's only line.
    EXPECT_EQ(test::CountLines(wrong.out), 1u) << wrong.out;

    test::TCliResult beyond = tavro.Run(
        {"--tests", "cases/shrunk.txt", "--std", Fixture("sum"), "--sol", Fixture("sum"), "--first-round", "2"});
    EXPECT_EQ(beyond.exitCode, 2u);
    EXPECT_NE(beyond.err.find("--first-round 2: cases/shrunk.txt holds only 1 input\n"), std::string::npos)
        << beyond.err;
    test::TCliResult missing =
        tavro.Run({"--tests", "cases/none.in", "--std", Fixture("sum"), "--sol", Fixture("sum")});
    EXPECT_EQ(missing.exitCode, 2u);
    EXPECT_NE(missing.err.find("--tests cases/none.in: "), std::string::npos) << missing.err;
}

// Four runs of forty crashing rounds keep into one folder at the same time. Their inputs all
// differ, because each generator prints its run index and round, and --keep-max 1000 is above the
// 160 cases. So every case must be kept, with no clash and nothing left over.
TEST_F(TavroReplayKeepTest, SeveralRunsKeepingIntoOneFolderAtOnceLoseNoCase) {
    constexpr int kRuns = 4, kRounds = 40;
    const std::string kept = Path("kept");
    std::vector<std::unique_ptr<test::TTavroRunner>> runners;
    std::vector<platform::TChildProcess> children;
    for (int run = 0; run < kRuns; ++run) {
        // Inputs of their own, so every case is a new one; the names all runs want are the same.
        runners.push_back(std::make_unique<test::TTavroRunner>());
        children.push_back(runners.back()->Start(
            {"--gen", Fixture("print_args") + " " + std::to_string(run) + " {round}", "--std", Fixture("sum"), "--sol",
             Fixture("crash"), "--rounds", std::to_string(kRounds), "--keep", kept, "--keep-max", "1000", "--quiet"}));
    }
    for (int run = 0; run < kRuns; ++run) {
        test::TCliResult r = runners[run]->Finish(children[run]);
        SCOPED_TRACE("run " + std::to_string(run));
        EXPECT_EQ(r.exitCode, 1u) << r.err;
        EXPECT_EQ(Count(r.out, "Cannot keep"), 0u) << r.out;
        EXPECT_EQ(Count(r.out, "\nKept: "), std::size_t{kRounds}) << r.out;
    }
    const std::vector<std::string> files = Files(kept);
    for (const char* extension : {".in", ".ans", ".out"})
        EXPECT_EQ(std::count_if(files.begin(), files.end(),
                                [&](const std::string& f) { return f.size() > 4 && f.ends_with(extension); }),
                  kRuns * kRounds)
            << extension;
    // Three files a case: 3 × 4 × 40 = 480.
    EXPECT_EQ(files.size(), std::size_t{3 * kRuns * kRounds}) << "something besides the cases is left";
    // Each input once: no case was written over by another.
    std::vector<std::string> inputs;
    for (const std::string& f : files)
        if (f.ends_with(".in")) inputs.push_back(test::ReadFile(kept + "/" + f));
    std::sort(inputs.begin(), inputs.end());
    // Sorted, any two equal inputs would sit side by side, and unique would stop short of the end.
    EXPECT_EQ(std::unique(inputs.begin(), inputs.end()), inputs.end());
}

// A seeded range of six crashing rounds keeps 18 files. The same run again keeps nothing and says
// "Kept before" six times; a solution failing differently on the same inputs keeps new cases under
// names ending -2.
TEST_F(TavroReplayKeepTest, ARangeRunAgainKeepsNothingTwiceButANewFailureOnTheSameInputIsKept) {
    const std::vector<std::string> range = {"--gen",    Fixture("print_args") + " {round} {1..9}",
                                            "--std",    Fixture("sum"),
                                            "--seed",   "5",
                                            "--rounds", "6",
                                            "--keep",   "kept",
                                            "--quiet"};
    auto withSolution = [&](const std::string& solution) {
        std::vector<std::string> args = range;
        args.insert(args.end(), {"--sol", solution});
        return args;
    };
    test::TCliResult first = tavro.Run(withSolution(Fixture("crash")));
    ASSERT_EQ(first.exitCode, 1u) << first.out;
    const std::vector<std::string> once = Files(Path("kept"));
    EXPECT_EQ(once.size(), 18u);

    test::TCliResult again = tavro.Run(withSolution(Fixture("crash")));
    EXPECT_EQ(again.exitCode, 1u);
    EXPECT_EQ(Files(Path("kept")), once) << again.out;
    EXPECT_EQ(Count(again.out, "Kept before: kept/round-"), 6u) << again.out;
    EXPECT_NE(again.out.find("Kept before: kept/round-1.in kept/round-1.ans kept/round-1.out\n"), std::string::npos)
        << again.out;

    // The same inputs failing another way are new cases.
    test::TCliResult other = tavro.Run(withSolution(Fixture("exit_with") + " 3"));
    EXPECT_EQ(other.exitCode, 1u) << other.out;
    EXPECT_NE(other.out.find("Kept: kept/round-1-2.in kept/round-1-2.ans kept/round-1-2.out\n"), std::string::npos)
        << other.out;
}

// Whether files written past their end keep a hole here (tmpfs and ext4 do).
bool HolesStayHoles(const std::string& path) {
    // Grows an empty probe to 8 MiB and checks that under 1 MiB was allocated (st_blocks counts
    // 512-byte units); the probe is removed, and a failed open gives false.
    platform::TOpenResult file = platform::CreateForReadWrite(path);
    struct stat info {};
    const bool sparse = file.file.IsOpen() && ::ftruncate(file.file.Native(), 8 << 20) == 0 &&
                        ::fstat(file.file.Native(), &info) == 0 && info.st_blocks * 512 < (1 << 20);
    platform::RemoveFile(path);
    return sparse;
}

TEST_F(TavroReplayKeepTest, ASparseOutputIsKeptSparseAndAnEndlessOneIsCut) {
    if (!HolesStayHoles(Path("probe"))) GTEST_SKIP() << "this file system writes holes out";
    const std::vector<std::string> sparse = {
        "--gen", Fixture("print_args") + " 1", "--std", Fixture("sum"), "--keep", "kept", "--quiet", "--sol"};
    auto run = [&](const std::string& gap) {
        std::vector<std::string> args = sparse;
        args.push_back(Fixture("sparse_output") + " " + gap);
        return tavro.Run(args);
    };
    // A gap of 8,388,608 bytes then "1\n" gives 8,388,610 bytes: all zeros but the last two,
    // stored as a hole, and not cut.
    test::TCliResult r = run("8388608");
    EXPECT_EQ(r.exitCode, 1u) << r.out << r.err;
    struct stat info {};
    ASSERT_EQ(::stat(Path("kept/round-1.out").c_str(), &info), 0) << r.out;
    EXPECT_EQ(info.st_size, 8388610);
    EXPECT_LT(info.st_blocks * 512, 1 << 20) << "the hole was written out";
    const std::string kept = test::ReadFile(Path("kept/round-1.out"));
    EXPECT_EQ(kept.substr(kept.size() - 2), "1\n");
    EXPECT_EQ(kept.find_first_not_of('\0'), kept.size() - 2);
    EXPECT_EQ(r.out.find("Cut: "), std::string::npos) << r.out;

    // Past 16 MiB, with no output limit, only the first 16 MiB are kept, and that is said.
    tavro.RunShell("rm -rf kept");
    // 64 MiB of gap plus "1\n" is 67,108,866 bytes; with no output limit the kept file stops at 16
    // MiB, 16,777,216 bytes, and the report says so.
    test::TCliResult endless = run("67108864");
    ASSERT_EQ(::stat(Path("kept/round-1.out").c_str(), &info), 0) << endless.out;
    EXPECT_EQ(info.st_size, 16 << 20);
    EXPECT_NE(endless.out.find("Kept: kept/round-1.in kept/round-1.ans kept/round-1.out\nCut: kept/round-1.out holds "
                               "the first 16777216 of its 67108866 bytes (a kept output stops at the output limit, "
                               "or at 16 MiB without one).\n"),
              std::string::npos)
        << endless.out;
    // The input is never cut: it is what replays the case.
    EXPECT_EQ(test::ReadFile(Path("kept/round-1.in")), "1\n");
}

}  // namespace
}  // namespace tavro
