// tavro against hostile programs and a hostile environment: every one of these
// once gave a wrong verdict, hung, or touched a file outside the scratch folder.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>

#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "tests/cli/small_disk_posix.h"
#include "tests/cli/tavro_runner.h"

namespace tavro {
namespace {

using test::Fixture;

// The line each round prints when both outputs match; counting it in the report gives the number
// of rounds judged equal.
constexpr const char* kSame = "Compare result: Two programs output are the same.\n";

// Counts every occurrence of `what`, overlapping ones too, since each search resumes one byte past
// the last hit: "aaa" holds "aa" twice.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

using test::TSmallDisk;

// A fresh runner per test, so each test's scratch folder, marks and kept files live in a temporary
// folder of their own.
class TavroReliabilityTest : public ::testing::Test {
protected:
    // Start and then Finish, so the result comes back only once the tool has been finished; `how`
    // carries the environment, wrapper or handles a test wants.
    test::TCliResult Run(const std::vector<std::string>& args, const test::TStartOptions& how = {}) {
        platform::TChildProcess child = tavro.Start(args, how);
        return tavro.Finish(child);
    }
    // Generator "1 2", the sum as standard program; `contestant` and more.
    std::vector<std::string> Args(const std::string& contestant, std::vector<std::string> more = {},
                                  const std::string& standard = Fixture("sum")) {
        // The generator's whole command line is one element, args[1], which a test below
        // overwrites to swap the generator.
        std::vector<std::string> args = {"--gen",   Fixture("print_args") + " 1 2", "--std", standard, "--sol",
                                         contestant};
        // Extra options go after --sol, so a test's options follow the three programs.
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Waits until a program of the run `tool` mentions `mark`, i.e. the run
    // has reached it (the tool itself mentions it in its arguments).
    static bool Reached(const platform::TChildProcess& tool, const std::string& mark) {
        // Polls 500 times at 10 ms, so a run gets about five seconds to reach the mark before this
        // gives up.
        for (int i = 0; i < 500; ++i) {
            // The tool's own id is skipped, because its arguments name the mark too; any other
            // process naming it is a stage that has started.
            for (int pid : test::ProcessesMentioning(mark))
                if (pid != tool.Id()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // One path per name inside the test's folder, so processes started with it can be found by it
    // and by nothing else.
    std::string Mark(const std::string& name) const { return dir / ("mark-" + name); }

    // The program's descendants, however they got away, end with its stage:
    // before, they wrote into later rounds' files and lived on.
    void ExpectEscapesContained(const test::TStartOptions& how) {
        // Each mode goes to the escape fixture as its first argument; six rounds must all still
        // compare equal, and afterwards no process may still name the mark.
        for (const char* mode : {"setsid", "doublefork"}) {
            SCOPED_TRACE(mode);
            const std::string mark = Mark(mode);
            test::TCliResult r = Run(Args(Fixture("escape") + " " + mode + " 150 " + mark, {"--rounds", "6"}), how);
            EXPECT_EQ(r.exitCode, 0u) << r.out << r.err;
            EXPECT_EQ(Count(r.out, kSame), 6u) << r.out;
            // Checked after Run has returned, so a process still naming the mark has outlived the
            // whole run.
            EXPECT_EQ(test::ProcessesLeftMentioning(mark), std::vector<int>{});
        }
        // In the tool's own process group, past its time limit.
        const std::string mark = Mark("toolgroup");
        // With a 300 ms limit the contestant is stopped in both rounds, so the run ends with exit
        // 1 and two time-limit lines.
        test::TCliResult r =
            Run(Args(Fixture("escape") + " toolgroup 150 " + mark, {"--rounds", "2", "--time-limit", "300"}), how);
        EXPECT_EQ(r.exitCode, 1u);
        EXPECT_EQ(Count(r.out, "Executing Contestant's Program: Time limit exceeded.\n"), 2u) << r.out;
        EXPECT_EQ(test::ProcessesLeftMentioning(mark), std::vector<int>{});
    }

    // Declared before `dir`, which binds to its folder; members are built in this order, so
    // swapping the two would leave `dir` bound to a runner not yet built.
    test::TTavroRunner tavro;
    const test::TTempDir& dir = tavro.Dir();
};

// A lingering run with no time limit (-1) holds Temp; a second run in the same folder is refused
// with exit 2 and told of --scratch. A run with its own scratch folder goes ahead. After SIGKILL,
// the folder is free again.
TEST_F(TavroReliabilityTest, OneRunAtATimeInAScratchFolder) {
    const std::string mark = Mark("first");
    platform::TChildProcess first =
        tavro.Start(Args(Fixture("linger") + " " + mark + " 60000", {"--time-limit", "-1"}));
    // Waiting until the contestant runs makes sure the first run holds Temp before the second one
    // starts.
    ASSERT_TRUE(Reached(first, mark));
    test::TCliResult second = Run(Args(Fixture("sum")));
    EXPECT_EQ(second.exitCode, 2u);
    EXPECT_NE(second.err.find("scratch folder Temp is in use by another run"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("--scratch DIR"), std::string::npos) << second.err;
    test::TCliResult elsewhere = Run(Args(Fixture("sum"), {"--scratch", "Other", "--rounds", "3"}));
    EXPECT_EQ(elsewhere.exitCode, 0u) << elsewhere.err;
    EXPECT_EQ(Count(elsewhere.out, kSame), 3u);
    // The other scratch folder is removed at the end of its run, as Temp is.
    EXPECT_FALSE(test::PathExists(dir / "Other"));
    // A run killed outright holds the folder no longer.
    ::kill(static_cast<pid_t>(first.Id()), SIGKILL);
    // The killed tool is reaped before the next run, which must then get the folder and end with
    // exit 0.
    tavro.Finish(first);
    test::TCliResult after = Run(Args(Fixture("sum")));
    EXPECT_EQ(after.exitCode, 0u) << after.err;
}

// Temp as a symbolic link, then as a plain file, is refused with exit 2, and what the name pointed
// at or held is left as it was.
TEST_F(TavroReliabilityTest, AScratchFolderThatIsNoFolderOfItsOwnIsRefused) {
    ::mkdir((dir / "elsewhere").c_str(), 0777);
    test::WriteFile(dir / "elsewhere/Input.txt", "precious");
    // The relative target resolves inside the test's folder, next to the link.
    ASSERT_EQ(::symlink("elsewhere", (dir / "Temp").c_str()), 0);
    test::TCliResult linked = Run(Args(Fixture("sum")));
    EXPECT_EQ(linked.exitCode, 2u);
    EXPECT_NE(linked.err.find("Temp is a symbolic link"), std::string::npos) << linked.err;
    EXPECT_EQ(test::ReadFile(dir / "elsewhere/Input.txt"), "precious");
    ::unlink((dir / "Temp").c_str());
    test::WriteFile(dir / "Temp", "a file");
    test::TCliResult file = Run(Args(Fixture("sum")));
    EXPECT_EQ(file.exitCode, 2u);
    EXPECT_NE(file.err.find("Temp exists and is not a folder"), std::string::npos) << file.err;
    EXPECT_EQ(test::ReadFile(dir / "Temp"), "a file");
}

// Before every case, Temp/Output.txt and Temp/Input.txt already link to a file outside Temp; each
// case adds its own plant. The victim must stay unchanged, the verdict must be as given and Temp
// must be gone after each run.
TEST_F(TavroReliabilityTest, WhatProgramsPlantInTheScratchFolderCannotMisleadTheTool) {
    const std::string victim = dir / "victim.txt";
    // `same` says whether the run should end with the same-output line and exit 0; `generator`
    // replaces the default for the one case that plants through it.
    struct TCase {
        const char* what;
        std::string standard, contestant;
        std::vector<std::string> more;
        bool same;
        std::string generator = Fixture("print_args") + " 1 2";
    };
    // Only the last case keeps its files, into kept, and the final check reads them.
    const TCase cases[] = {
        {"a symbolic link left before the run", Fixture("sum"), Fixture("sum"), {}, true},
        {"the standard program links the contestant's output to a file",
         Fixture("sum"),
         Fixture("plant") + " symlink Output.txt " + victim,
         {},
         true},
        {"a stage links the next one's output to a file",
         Fixture("plant") + " symlink Output.txt " + victim,
         Fixture("sum"),
         {},
         true},
        {"the generator links the input to a file",
         Fixture("sum"),
         Fixture("sum"),
         {},
         true,
         Fixture("plant") + " symlink Input.txt " + victim},
        {"the contestant's output becomes a FIFO", Fixture("sum"), Fixture("plant") + " fifo Output.txt", {}, true},
        {"the output becomes endless zeros, and is kept",
         Fixture("sum_wrong"),
         Fixture("plant") + " symlink Output.txt /dev/zero",
         {"--keep", "kept"},
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The victim is rewritten for every case, so a write in one case cannot pass unseen in the
        // next.
        test::WriteFile(victim, "precious");
        ::mkdir((dir / "Temp").c_str(), 0777);
        ::symlink(victim.c_str(), (dir / "Temp/Output.txt").c_str());
        ::symlink(victim.c_str(), (dir / "Temp/Input.txt").c_str());
        std::vector<std::string> args = Args(c.contestant, c.more, c.standard);
        // args[1] is the generator's command line.
        args[1] = c.generator;
        test::TCliResult r = Run(args);
        EXPECT_EQ(test::ReadFile(victim), "precious");
        EXPECT_EQ(r.out.find(kSame) != std::string::npos, c.same) << r.out;
        EXPECT_EQ(r.exitCode, c.same ? 0u : 1u) << r.err;
        // Each run removes its scratch folder, planted links, FIFOs and all.
        EXPECT_FALSE(test::PathExists(dir / "Temp"));
    }
    // What was kept is what the programs wrote, not what a name came to point at.
    EXPECT_EQ(test::ReadFile(dir / "kept/round-1.out"), "3\n");
    EXPECT_EQ(test::ReadFile(dir / "kept/round-1.in"), "1\n2\n");
}

// A contestant that removes Temp: all three rounds still compare equal, and the warning that the
// folder was made again shows up twice.
TEST_F(TavroReliabilityTest, AScratchFolderAProgramRemovedIsMadeAgain) {
    test::TCliResult r = Run(Args(Fixture("plant") + " rmdir", {"--rounds", "3"}));
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(Count(r.out, kSame), 3u) << r.out;
    EXPECT_EQ(Count(r.err, "the scratch folder Temp was removed during the run; it was made again"), 2u) << r.err;
    EXPECT_FALSE(test::PathExists(dir / "Temp"));
}

// No control group here: the tool has to contain the escapes with what it has without one.
TEST_F(TavroReliabilityTest, NothingAStageStartsOutlivesIt) { ExpectEscapesContained({}); }

// Needs the right to mount a cgroup2 hierarchy in the test's folder and skips without it;
// TAVRO_CGROUP_ROOT points the tool there.
TEST_F(TavroReliabilityTest, NothingAStageStartsOutlivesItInAControlGroup) {
    const std::string root = dir / "cgroup";
    ::mkdir(root.c_str(), 0755);
    if (::mount("tavro-test", root.c_str(), "cgroup2", 0, nullptr) != 0) GTEST_SKIP() << "cannot mount cgroup2 here";
    test::TStartOptions how;
    how.env = {"TAVRO_CGROUP_ROOT=" + root};
    ExpectEscapesContained(how);
    // The run's control groups are gone with it.
    std::vector<std::string> left;
    // Only subfolders count: a control group left behind is a folder, while the files in the root
    // belong to the hierarchy itself.
    for (const auto& entry : std::filesystem::directory_iterator(root))
        if (entry.is_directory()) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
    ::umount2(root.c_str(), MNT_DETACH);
}

// For each signal, the contestant sleeps 60 s under no time limit; the tool is signalled once the
// run has reached the program.
TEST_F(TavroReliabilityTest, AToolKilledOutrightTakesItsRunningProgramWithIt) {
    for (int sig : {SIGKILL, SIGUSR1, SIGALRM}) {
        SCOPED_TRACE(sig);
        const std::string mark = Mark("killed-" + std::to_string(sig));
        platform::TChildProcess run = tavro.Start(
            Args(Fixture("ignoring") + " 0 " + Fixture("sleep_ms") + " 60000 " + mark, {"--time-limit", "-1"}));
        ASSERT_TRUE(Reached(run, mark));
        ::kill(static_cast<pid_t>(run.Id()), sig);
        // Before the test reaps anything: the program went with the tool.
        EXPECT_EQ(test::ProcessesLeftMentioning(mark), std::vector<int>{});
        // Reaped only after the check, so the check sees what killing the tool itself did.
        tavro.Finish(run);
    }
}

// Each part starts the tool under the ignoring fixture with one signal number as its wrapper
// argument.
TEST_F(TavroReliabilityTest, SignalsTheToolWasStartedWith) {
    // SIGCHLD ignored (17) would have the kernel reap the programs unseen.
    test::TStartOptions sigchld;
    sigchld.wrapper = {Fixture("ignoring"), "17"};
    // With SIGCHLD ignored, the crash must still be reported as a runtime error and give exit 1.
    test::TCliResult crashed = Run(Args(Fixture("crash")), sigchld);
    EXPECT_NE(crashed.out.find("Executing Contestant's Program: Runtime error at139.\n"), std::string::npos)
        << crashed.out;
    EXPECT_EQ(crashed.exitCode, 1u);
    // Under nohup (SIGHUP, 1, ignored) a hang-up changes nothing.
    test::TStartOptions nohup;
    nohup.wrapper = {Fixture("ignoring"), "1"};
    const std::string mark = Mark("nohup");
    // The standard program ends at once and the contestant sleeps 300 ms in each of two rounds;
    // SIGHUP arrives during the first.
    platform::TChildProcess run = tavro.Start(Args(Fixture("ignoring") + " 0 " + Fixture("sleep_ms") + " 300 " + mark,
                                                   {"--rounds", "2"}, Fixture("sleep_ms") + " 0"),
                                              nohup);
    ASSERT_TRUE(Reached(run, mark));
    ::kill(static_cast<pid_t>(run.Id()), SIGHUP);
    test::TCliResult hungUp = tavro.Finish(run);
    // Exit 0 and both rounds equal: the hang-up stopped nothing.
    EXPECT_EQ(hungUp.exitCode, 0u) << hungUp.out << hungUp.err;
    EXPECT_EQ(Count(hungUp.out, kSame), 2u);
    // A terminate request stops the run with the status a shell expects.
    const std::string termMark = Mark("term");
    platform::TChildProcess terminated =
        tavro.Start(Args(Fixture("linger") + " " + termMark + " 60000", {"--time-limit", "-1"}));
    ASSERT_TRUE(Reached(terminated, termMark));
    ::kill(static_cast<pid_t>(terminated.Id()), SIGTERM);
    test::TCliResult stopped = tavro.Finish(terminated);
    // 143 is 128 plus SIGTERM's 15, the shell's status for a process ended by that signal.
    EXPECT_EQ(stopped.exitCode, 143u);
    EXPECT_EQ(test::ProcessesLeftMentioning(termMark), std::vector<int>{});
}

// A program that stops itself or is traced must still be timed out by the 300 ms limit, not waited
// on without end.
TEST_F(TavroReliabilityTest, AStoppedOrTracedProgramIsStillRunning) {
    for (const char* mode : {"stop", "traced"}) {
        test::TCliResult r = Run(Args(Fixture("stop_self") + " " + mode, {"--time-limit", "300"}));
        EXPECT_NE(r.out.find("Executing Contestant's Program: Time limit exceeded.\n"), std::string::npos)
            << mode << "\n"
            << r.out;
        EXPECT_EQ(r.exitCode, 1u);
    }
}

// A checker sleeping 60 s is cut off at its 300 ms limit and the round is failed with exit 1; a
// checker flooding standard error shows its first line, and the report stays under 1000 bytes.
TEST_F(TavroReliabilityTest, ACheckerIsHeldToATimeLimitAndItsChatterToAFewKiB) {
    test::TCliResult slow =
        Run(Args(Fixture("sum"), {"--checker", Fixture("sleep_ms") + " 60000", "--checker-time-limit", "300"}));
    EXPECT_NE(slow.out.find("Compare result: Checker failed (it ran past its time limit of 300 ms).\n"),
              std::string::npos)
        << slow.out;
    EXPECT_EQ(slow.exitCode, 1u);
    test::TCliResult chatty = Run(Args(Fixture("sum"), {"--checker", Fixture("stderr_flood") + " 50", "--explain"}));
    EXPECT_NE(chatty.out.find("Compare result: Two programs output are different.\n"
                              "Checker: wrong answer: flood follows\n"),
              std::string::npos)
        << chatty.out.substr(0, 400);
    // The report stays below 1000 bytes however much the checker writes.
    EXPECT_LT(chatty.out.size(), 1000u);
}

// The contestant is a copy of sum in the test's folder; saving the result over it by relative or
// absolute path, or into Temp, is refused with exit 2, nothing on standard output and the program
// left as it was.
TEST_F(TavroReliabilityTest, TheResultFileIsNeverAProgramNorInTheScratchFolder) {
    ASSERT_EQ(platform::CopyToNewFile(platform::OpenForReading(Fixture("sum")).file, dir / "sol"), "");
    ::chmod((dir / "sol").c_str(), 0755);
    const std::string program = test::ReadFile(dir / "sol");
    struct TCase {
        std::string path;
        const char* message;
    };
    const TCase cases[] = {
        {"./sol", "is the contestant's program"},
        {dir / "sol", "is the contestant's program"},
        {"Temp/StdOutput.txt", "lies in the scratch folder Temp"},
    };
    for (const TCase& c : cases) {
        test::TCliResult r = Run(Args("./sol", {"--save-result", c.path}));
        EXPECT_EQ(r.exitCode, 2u) << c.path;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The program's bytes are as before every refused run.
    EXPECT_EQ(test::ReadFile(dir / "sol"), program);
    // A typo in a number is found before the file is opened.
    test::WriteFile(dir / "res.txt", "blocks of the last run");
    // "10O" ends in a letter O; exit 2 with res.txt unchanged shows the arguments are checked
    // before the result file is opened.
    EXPECT_EQ(Run(Args(Fixture("sum"), {"--rounds", "10O", "--save-result", "res.txt"})).exitCode, 2u);
    EXPECT_EQ(test::ReadFile(dir / "res.txt"), "blocks of the last run");
}

// /dev/full takes writes only to fail them with no space left; all ten rounds still run and
// compare equal, but the run ends with exit 1.
TEST_F(TavroReliabilityTest, AResultFileThatCannotBeWrittenIsTold) {
    test::TCliResult r = Run(Args(Fixture("sum"), {"--rounds", "10", "--save-result", "/dev/full"}));
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_EQ(Count(r.out, kSame), 10u);
    EXPECT_NE(r.err.find("tavro: Cannot write result file /dev/full: No space left on device"), std::string::npos)
        << r.err;
}

// A 256 KiB file system gets a generator writing 1,000,000 bytes, so round 1's input cannot fit;
// that is reported as a failure to run, not as a verdict, and the run stops with exit 1.
TEST_F(TavroReliabilityTest, AFullScratchDiskIsNoVerdict) {
    TSmallDisk disk(dir / "small", "256k");
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    test::TCliResult r = Run({"--gen", Fixture("write_bytes") + " 1000000", "--std", Fixture("sum"), "--sol",
                              Fixture("sum"), "--rounds", "5", "--scratch", "small/Temp"});
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.out.find("Executing Data generated Program: Cannot run (scratch disk full: "), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Compare result"), std::string::npos) << r.out;
    // One '#' means only round 1's header was printed.
    EXPECT_EQ(Count(r.out, "#"), 1u);
    EXPECT_NE(r.err.find("The run cannot go on: scratch disk full"), std::string::npos) << r.err;
}

// With 64 KiB of room and a 100,000-byte input, neither failing round can be kept, and the folder
// must hold no partial file.
TEST_F(TavroReliabilityTest, AKeptCaseIsWholeOrNotThere) {
    TSmallDisk disk(dir / "kept", "64k");
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    test::TCliResult r = Run({"--gen", Fixture("write_bytes") + " 100000 7", "--std", Fixture("sum"), "--sol",
                              Fixture("sum_wrong"), "--keep", "kept", "--rounds", "2"});
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_EQ(Count(r.out, "Cannot keep the round's files ("), 2u) << r.out;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "kept"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

TEST_F(TavroReliabilityTest, TheOutputLimitIsOnTheOutputFile) {
    // The tool's own standard error is a file far past the limit: a program's
    // line on it is no output of the program's.
    test::WriteFile(dir / "err.txt", std::string(3 << 20, 'e'));
    test::TStartOptions bigStderr;
    bigStderr.appendStderr = true;
    // A program writing to standard error writes to that big file, and must not be judged as going
    // past the output limit.
    test::TCliResult talker = Run(Args(Fixture("stderr_talker"), {"--output-limit", "1"}), bigStderr);
    EXPECT_EQ(talker.out.find("Output limit exceeded"), std::string::npos) << talker.out;
    EXPECT_NE(talker.out.find("Executing Contestant's Program: "), std::string::npos) << talker.out;
    // A program that ignores SIGXFSZ (25) is caught all the same.
    test::TCliResult ignoring =
        Run(Args(Fixture("ignoring") + " 25 " + Fixture("write_bytes") + " 3000000", {"--output-limit", "1"}));
    EXPECT_NE(ignoring.out.find("Executing Contestant's Program: Output limit exceeded.\n"), std::string::npos)
        << ignoring.out;
    EXPECT_EQ(ignoring.exitCode, 1u);
}

// Reading end closed: the report's first write breaks the pipe. Exit 141 is 128 plus SIGPIPE's 13;
// on /dev/full the reason is no space left and the exit is 1.
TEST_F(TavroReliabilityTest, AReportThatCannotBeWrittenEndsTheRunWithItsReason) {
    platform::TFileHandle readEnd, writeEnd;
    ASSERT_EQ(platform::CreatePipe(readEnd, writeEnd), "");
    readEnd.Close();
    test::TStartOptions closed;
    closed.stdoutHandle = writeEnd.Native();
    // A thousand rounds give the report plenty of writes to fail on.
    test::TCliResult broken = Run(Args(Fixture("sum"), {"--rounds", "1000"}), closed);
    EXPECT_EQ(broken.exitCode, 141u);
    EXPECT_NE(broken.err.find("tavro: writing the report: Broken pipe\n"), std::string::npos) << broken.err;
    platform::TOpenResult devFull = platform::CreateForWriting("/dev/full");
    ASSERT_TRUE(devFull.file.IsOpen());
    test::TStartOptions toFull;
    toFull.stdoutHandle = devFull.file.Native();
    test::TCliResult noSpace = Run(Args(Fixture("sum"), {"--rounds", "3"}), toFull);
    EXPECT_EQ(noSpace.exitCode, 1u);
    EXPECT_NE(noSpace.err.find("tavro: writing the report: No space left on device\n"), std::string::npos)
        << noSpace.err;
}

}  // namespace
}  // namespace tavro
