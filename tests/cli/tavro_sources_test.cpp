// Source files as programs, and everything tavro refuses before round 1,
// through the real binary.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <thread>

#include "engine/programs/shell_quote.h"
#include "tests/cli/small_disk_posix.h"
#include "tests/cli/tavro_runner.h"

namespace tavro {
namespace {

using test::Fixture;

// Collects only the bare file names, not full paths, and sorts them so a test can compare a folder
// against a literal vector whatever order the file system lists entries in; directory_iterator
// throws if dir does not exist.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Counts overlapping matches because the search restarts one character after each hit, not after
// the whole match: "aaa" holds "aa" twice. An empty part matches at every position, giving
// text.size() + 1.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
    return n;
}

class TavroSourcesTest : public ::testing::Test {
protected:
    // Every path a test touches is resolved inside the runner's own folder, so names with a "/"
    // become sub-folders there.
    std::string Path(const std::string& name) const { return tavro.Dir() / name; }
    // A folder of the user's with one source file copied in, as a new user has it.
    std::string CopySource(const std::string& from, const std::string& folder) const {
        // copy_file does not create parent folders, so the folder is made first; copy_file throws
        // if the target already exists, so each folder may receive a given file name only once.
        std::filesystem::create_directories(Path(folder));
        const std::string to = Path(folder + "/" + std::filesystem::path(from).filename().string());
        std::filesystem::copy_file(from, to);
        return to;
    }
    test::TCliResult Run(const std::vector<std::string>& args) const { return tavro.Run(args); }
    // The standard round: "1 2" in, the sum's answer out, `more` after.
    static std::vector<std::string> Args(const std::string& contestant, std::vector<std::string> more = {}) {
        // The generator prints "1 2" and the reference sums it, so a contestant is judged on
        // printing 3; extra flags go after the three programs.
        std::vector<std::string> args = {"--gen",   Fixture("print_args") + " 1 2", "--std", Fixture("sum"), "--sol",
                                         contestant};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // A compile template whose compiler is the fixture, in `mode`.
    static std::string FakeCompiler(const std::string& mode, const std::string& rest) {
        // Only the fixture and mode are quoted as command-line words; rest is appended as it is,
        // so placeholders such as {src} and {out} stay bare for tavro to substitute.
        return JoinQuotedForCommandLine({Fixture("fake_compiler"), mode}) + " " + rest;
    }
    // One that "builds" the sum fixture, noting each compile in compiles.log.
    std::string CopyingSum() const {
        // What this compiler produces is the sum fixture itself, so any contestant built with it
        // agrees with --std and every round compares as the same.
        return FakeCompiler("copy", JoinQuotedForCommandLine({Fixture("sum"), Path("compiles.log")}) + " {src} {out}");
    }
    // One line in compiles.log stands for one compile, so this count is the number of times tavro
    // actually invoked the compiler.
    std::size_t Compiles() const { return test::CountLines(test::ReadFile(Path("compiles.log"))); }

    // Each test gets its own runner, so folders, cache and environment never leak between tests.
    test::TTavroRunner tavro;
};

TEST_F(TavroSourcesTest, EveryShippedLanguageRunsFromItsSourceAndWritesNothingBesideIt) {
    const std::string sources = TAVRO_SOURCE_FIXTURE_DIR;
    const std::string languages[] = {std::string(TAVRO_C_FIXTURE_DIR) + "/sum.c", sources + "/sum.cpp",
                                     sources + "/sum.py", sources + "/Sum.java"};
    for (const std::string& fixture : languages) {
        // The folder name is taken from the extension without its dot ("user-c", "user-cpp",
        // "user-py", "user-java"), so each language's source sits alone in its own folder.
        const std::string folder = "user-" + std::filesystem::path(fixture).extension().string().substr(1);
        const std::string source = CopySource(fixture, folder);
        // No +x needed, even for the script.
        std::filesystem::permissions(source, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        test::TCliResult r =
            Run({"--gen", Fixture("print_args") + " 3 4 -10", "--std", Fixture("sum"), "--sol", source, "--rounds", "2",
                 // An interpreter's or a JVM's start-up on a busy machine is no test of tavro.
                 "--time-limit", "-1"});
        // Both rounds feed "3 4 -10" and are judged against the sum fixture, so each language must
        // compute the same sum.
        EXPECT_EQ(r.exitCode, 0u) << fixture << "\n" << r.out << r.err;
        EXPECT_EQ(Occurrences(r.out, "Compare result: Two programs output are the same.\n"), 2u) << fixture;
        // The folder must still hold only the copied source: no object file, class file or
        // executable may be written beside it.
        EXPECT_EQ(FilesIn(Path(folder)), std::vector<std::string>{std::filesystem::path(fixture).filename()})
            << fixture;
    }
}

TEST_F(TavroSourcesTest, ASecondRunTakesTheCacheAndAnEditedHeaderRebuilds) {
    // The answer prints kValue, and the generator prints 5, so the sum reference also prints 5 and
    // the first run passes.
    test::WriteFile(Path("value.h"), "constexpr int kValue = 5;\n");
    test::WriteFile(Path("answer.cpp"),
                    "#include <cstdio>\n#include \"value.h\"\nint main() { std::printf(\"%d\\n\", kValue); }\n");
    // A compiler that counts its compiles.
    test::WriteFile(Path("cc.sh"), "#!/bin/sh\necho compile >> \"$(dirname \"$0\")/compiles.log\"\nexec g++ \"$@\"\n");
    std::filesystem::permissions(Path("cc.sh"), std::filesystem::perms::owner_all);
    const std::vector<std::string> args = {
        "--gen",         Fixture("print_args") + " 5", "--std", Fixture("sum"), "--sol", "answer.cpp",
        "--compile-cpp", "./cc.sh -O2 {src} -o {out}"};
    auto compiles = [&] { return test::CountLines(test::ReadFile(Path("compiles.log"))); };

    test::TCliResult first = Run(args);
    EXPECT_EQ(first.exitCode, 0u) << first.err;
    // A fresh build is announced on stderr, and nothing else is written there.
    EXPECT_EQ(first.err, "tavro: compiling answer.cpp (C++)\n");
    EXPECT_EQ(compiles(), 1u);
    EXPECT_EQ(FilesIn(Path("cache/tavro/builds")).size(), 1u);

    test::TCliResult second = Run(args);
    EXPECT_EQ(second.exitCode, 0u);
    // With source, header and template unchanged, the cached build is reused: no announcement and
    // no extra compile.
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(compiles(), 1u);

    // Changing only the included header must change the cache key, so tavro rebuilds; the new
    // program prints 6 while the reference sums 5, giving a difference and exit code 1.
    test::WriteFile(Path("value.h"), "constexpr int kValue = 6;\n");
    test::TCliResult edited = Run(args);
    EXPECT_EQ(compiles(), 2u);
    EXPECT_EQ(edited.exitCode, 1u) << "the rebuilt program prints 6";

    // Other flags are another build, too.
    Run({"--gen", Fixture("print_args") + " 6", "--std", Fixture("sum"), "--sol", "answer.cpp", "--compile-cpp",
         "./cc.sh -O1 {src} -o {out}"});
    EXPECT_EQ(compiles(), 3u);
    EXPECT_EQ(FilesIn(Path("cache/tavro/builds")).size(), 3u);
    // After three builds the temporary build folder is empty, so no half-finished build is left
    // behind.
    EXPECT_EQ(FilesIn(Path("cache/tavro/tmp")), std::vector<std::string>{});
}

TEST_F(TavroSourcesTest, WithoutXdgCacheHomeTheCacheIsInTheHomeFolder) {
    // An empty XDG_CACHE_HOME is treated like an unset one, so the cache falls back to
    // HOME/.cache.
    tavro.SetEnvironment({"XDG_CACHE_HOME=", "HOME=" + Path("home")});
    test::WriteFile(Path("answer.c"), "#include <stdio.h>\nint main(void) { puts(\"5\"); return 0; }\n");
    test::TCliResult r = Run({"--gen", Fixture("print_args") + " 5", "--std", Fixture("sum"), "--sol", "answer.c"});
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(FilesIn(Path("home/.cache/tavro/builds")).size(), 1u);
    // Nothing may reach the cache folder the other tests use, which shows the HOME fallback took
    // the place of it.
    EXPECT_FALSE(test::PathExists(Path("cache")));
}

TEST_F(TavroSourcesTest, ACompileErrorIsShownOnceAndStartsNoRound) {
    test::WriteFile(Path("broken.cpp"), "int main() { return undeclared_name; }\n");
    test::TCliResult r =
        Run({"--gen", Fixture("print_args") + " 5", "--std", "broken.cpp", "--sol", "broken.cpp", "--keep", "kept"});
    EXPECT_EQ(r.exitCode, 2u);
    EXPECT_EQ(r.out, "");
    // Each reported compile error carries the compiler's own text, which names the undeclared
    // identifier twice, so the diagnostics are shown whole and not trimmed or repeated.
    EXPECT_EQ(Occurrences(r.err, "undeclared_name"), Occurrences(r.err, "compile error") * 2) << r.err;
    // The one source is compiled once even though two options use it, so its error appears only
    // once.
    EXPECT_EQ(Occurrences(r.err, "compile error"), 1u) << r.err;
    // The error is charged to --std, the option that names the file first here.
    EXPECT_NE(r.err.find("tavro: --std broken.cpp: compile error (exit code 1):\n"), std::string::npos) << r.err;
    EXPECT_FALSE(test::PathExists(Path("Temp")));
    // Neither a Temp folder nor the --keep folder is created, because both belong to rounds and no
    // round started.
    EXPECT_FALSE(test::PathExists(Path("kept")));

    // A Python source is checked before round 1 too, and its failure is called a syntax error, not
    // a compile error.
    test::WriteFile(Path("broken.py"), "print(\n");
    test::TCliResult python =
        Run({"--gen", Fixture("print_args") + " 5", "--std", Fixture("sum"), "--sol", "broken.py"});
    EXPECT_EQ(python.exitCode, 2u);
    EXPECT_NE(python.err.find("tavro: --sol broken.py: syntax error (exit code 1):\n"), std::string::npos)
        << python.err;
    // The run folder still holds only what was there plus the cache and the two output files; no
    // build output sits beside the sources.
    EXPECT_EQ(FilesIn(Path(".")), (std::vector<std::string>{"broken.cpp", "broken.py", "cache", "err.txt", "out.txt"}));
}

TEST_F(TavroSourcesTest, AMissingToolchainNamesThePackage) {
    test::WriteFile(Path("a.cpp"), "int main() {}\n");
    test::WriteFile(Path("a.py"), "print(1)\n");
    // PATH points at a folder that holds no tools, so neither g++ nor python3 can be found.
    tavro.SetEnvironment({"PATH=" + Path("empty")});
    const std::pair<std::string, std::string> cases[] = {
        {"a.cpp", "tavro: --sol a.cpp: the C++ compiler g++ is not installed (Debian package g++)\n"},
        {"a.py", "tavro: --sol a.py: the Python interpreter python3 is not installed (Debian package python3)\n"},
    };
    for (const auto& [source, message] : cases) {
        test::TCliResult r = Run({"--gen", Fixture("print_args"), "--std", Fixture("sum"), "--sol", source});
        EXPECT_EQ(r.exitCode, 2u);
        // The whole of stderr must be this one line, naming the missing tool and the package that
        // provides it.
        EXPECT_EQ(r.err, message);
    }
}

TEST_F(TavroSourcesTest, EveryFaultIsFoundBeforeRoundOneAndNamesTheOptionAndProgram) {
    test::WriteFile(Path("data.txt"), "1 2\n");
    test::WriteFile(Path("script"), "echo 1\n");
    std::filesystem::permissions(Path("script"), std::filesystem::perms::owner_all);
    test::WriteFile(Path("old"), "#!/usr/bin/no-such-python\nprint(1)\n");
    std::filesystem::permissions(Path("old"), std::filesystem::perms::owner_all);
    struct TCase {
        // These options replace the defaults; any of --gen, --std and --sol a case leaves out is
        // filled in below.
        std::vector<std::string> args;  // replace the defaults
        std::string message;
    };
    const TCase cases[] = {
        {{"--sol", "./nonexist"}, "--sol ./nonexist: no such file"},
        {{"--sol", "nonexist.cpp"}, "--sol nonexist.cpp: no such file"},
        {{"--std", "no-such-program-here 1"}, "--std no-such-program-here: not found in PATH"},
        {{"--sol", Fixture("sum") + " 'unbalanced"},
         "--sol '" + Fixture("sum") + " 'unbalanced': unbalanced single quote"},
        {{"--sol", "./data.txt"},
         "--sol ./data.txt: not executable: add a #! line, chmod +x, or give the source file "
         "itself"},
        {{"--sol", "./script"}, "--sol ./script: is a text file with no #! line"},
        {{"--sol", "./old"}, "--sol ./old: its #! line names /usr/bin/no-such-python, which is not installed"},
        {{"--sol", "data.txt"}, "--sol data.txt: not executable"},
        {{"--sol", ""}, "--sol '': empty command line"},
        {{"--gen", Fixture("print_args") + " {SEED}"}, "--gen: {SEED} is no placeholder"},
        {{"--gen", Fixture("print_args") + " {1..}"}, "--gen: {1..} is no placeholder"},
        {{"--gen", Fixture("print_args") + " {round"}, "--gen: {round is not closed"},
        {{"--seed", "-1"}, "--seed takes a decimal number from 0 to 18446744073709551615, not '-1'"},
        {{"--seed", "18446744073709551616"},
         "--seed takes a decimal number from 0 to 18446744073709551615, not '18446744073709551616'"},
        {{"--seed", "0x10"}, "--seed takes a decimal number from 0 to 18446744073709551615, not '0x10'"},
        {{"--seed", " 5"}, "--seed takes a decimal number from 0 to 18446744073709551615, not ' 5'"},
        {{"--checker", "./nonexist"}, "--checker ./nonexist: no such file"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args = c.args;
        // The generator defaults to "print_args 1" and the two other programs to the sum fixture,
        // so only the case's own fault can be wrong.
        for (const char* option : {"--gen", "--std", "--sol"})
            if (std::find(args.begin(), args.end(), option) == args.end())
                args.insert(args.end(),
                            {option, option == std::string("--gen") ? Fixture("print_args") + " 1" : Fixture("sum")});
        // Fifty rounds and --keep are added so that a fault found late would show up as output or
        // as a kept folder.
        args.insert(args.end(), {"--keep", "kept", "--rounds", "50"});
        test::TCliResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2u) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        // rfind at position 0 is a starts-with check: the message must open stderr, right after
        // the "tavro: " prefix.
        EXPECT_EQ(r.err.rfind("tavro: " + c.message, 0), 0u) << "want: " << c.message << "\ngot: " << r.err;
        EXPECT_FALSE(test::PathExists(Path("Temp"))) << c.message;
        EXPECT_FALSE(test::PathExists(Path("kept"))) << c.message;
    }
    // Doubled braces are literal, and a seed may be the largest there is.
    test::TCliResult fine = Run({"--gen", Fixture("print_args") + " 4 {{x}}", "--std", Fixture("print_args") + " 4 {x}",
                                 "--sol", Fixture("exit_with"), "--seed", "18446744073709551615"});
    EXPECT_EQ(fine.exitCode, 0u) << fine.out << fine.err;
}

TEST_F(TavroSourcesTest, TemplatesThatWouldRunSomethingElseAreRefusedBeforeAnythingRuns) {
    test::WriteFile(Path("answer.c"), "int main(void) { return 0; }\n");
    test::WriteFile(Path("answer.py"), "print(3)\n");
    // With no {out} in the template, gcc would write a.out in the working folder; this file shows
    // whether anything was compiled there.
    test::WriteFile(Path("a.out"), "the user's own");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--sol", "answer.c", "--compile-c", "gcc {src}"},
         "tavro: --sol answer.c: the C compile template 'gcc {src}' has no {out}, so what it makes would never be "
         "found\n"},
        {{"--sol", "answer.py", "--run-py", "python3 -u"},
         "tavro: --sol answer.py: the Python run template 'python3 -u' has no {src}, so the source would never run\n"},
    };
    for (const auto& [args, message] : cases) {
        std::vector<std::string> all = {"--gen", Fixture("print_args") + " 1 2", "--std", Fixture("sum")};
        all.insert(all.end(), args.begin(), args.end());
        test::TCliResult r = Run(all);
        EXPECT_EQ(r.exitCode, 2u);
        EXPECT_EQ(r.err, message);
        EXPECT_EQ(r.out, "");
    }
    // The user's a.out is untouched and no build folder exists, so both templates were refused
    // before any compiler or interpreter ran.
    EXPECT_EQ(test::ReadFile(Path("a.out")), "the user's own");
    EXPECT_FALSE(test::PathExists(Path("cache/tavro/builds")));
}

TEST_F(TavroSourcesTest, CompilersStartInAFolderOfTheCacheAndLeaveNothingInTheUsersFolder) {
    test::WriteFile(Path("answer.cpp"), "int main() {}\n");
    // It writes its log where it started.
    const std::string compiler =
        FakeCompiler("copy", JoinQuotedForCommandLine({Fixture("sum"), "stray.log"}) + " {src} {out}");
    test::TCliResult r = Run(Args("answer.cpp", {"--compile-cpp", compiler}));
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    // No stray.log among the user's files shows that the compiler was not started in the user's
    // folder.
    EXPECT_EQ(FilesIn(Path(".")), (std::vector<std::string>{"answer.cpp", "cache", "err.txt", "out.txt"}));
}

TEST_F(TavroSourcesTest, ACompilerThatMakesNoProgramIsACompileErrorEveryTime) {
    test::WriteFile(Path("answer.cpp"), "int main() {}\n");
    // It runs twice with the same result, so a build that produced no program is never cached as a
    // success.
    for (int run = 0; run < 2; ++run) {
        test::TCliResult r = Run(Args("answer.cpp", {"--compile-cpp", FakeCompiler("none", "{src} {out}")}));
        EXPECT_EQ(r.exitCode, 2u);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "tavro: compiling answer.cpp (C++)\ntavro: --sol answer.cpp: compile error (the compiler "
                  "reported success, but it made no program)\n");
    }
}

TEST_F(TavroSourcesTest, ADamagedCacheEntryIsBuiltAgainAndTheVerdictStaysRight) {
    test::WriteFile(Path("answer.cpp"), "int main() {}\n");
    // CopyingSum counts compiles, which shows below whether the second run rebuilt.
    const std::vector<std::string> args = Args("answer.cpp", {"--compile-cpp", CopyingSum(), "--rounds", "2"});
    ASSERT_EQ(Run(args).exitCode, 0u);
    const std::vector<std::string> entries = FilesIn(Path("cache/tavro/builds"));
    ASSERT_EQ(entries.size(), 1u);
    // The built program sits in the single cache entry and is named after the source's stem.
    const std::string program = Path("cache/tavro/builds/" + entries[0] + "/answer");
    // Cutting the program to half its size damages the entry without removing it.
    std::filesystem::resize_file(program, std::filesystem::file_size(program) / 2);
    test::TCliResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0u) << r.out << r.err;
    EXPECT_EQ(Occurrences(r.out, "Compare result: Two programs output are the same.\n"), 2u) << r.out;
    EXPECT_EQ(r.err,
              "tavro: compiling answer.cpp (C++) again: the cached build is damaged (its program is not what "
              "was built)\n");
    // The second compile shows the damaged entry was built again instead of run; the passing
    // verdicts show the truncated program never ran.
    EXPECT_EQ(Compiles(), 2u);
}

TEST_F(TavroSourcesTest, EditsToAHeaderFoundThroughATemplatesFolderRebuild) {
    std::filesystem::create_directory(Path("inc"));
    test::WriteFile(Path("inc/value.h"), "constexpr int kValue = 3;\n");
    // <value.h> is found only through the -I folder in the template, so tavro must follow the
    // template's include path to know about the header.
    test::WriteFile(Path("answer.cpp"),
                    "#include <cstdio>\n#include <value.h>\nint main() { std::printf(\"%d\\n\", kValue); }\n");
    const std::vector<std::string> args =
        Args("answer.cpp", {"--compile-cpp", "g++ -I" + Path("inc") + " -O0 {src} -o {out}"});
    EXPECT_EQ(Run(args).exitCode, 0u);
    test::WriteFile(Path("inc/value.h"), "constexpr int kValue = 4;\n");
    test::TCliResult edited = Run(args);
    EXPECT_EQ(edited.err, "tavro: compiling answer.cpp (C++)\n");
    // The generator prints "1 2", so the reference prints 3; the rebuilt program prints 4, which
    // gives a difference and exit code 1.
    EXPECT_EQ(edited.exitCode, 1u) << "the rebuilt program prints 4";
}

TEST_F(TavroSourcesTest, ASourceNamedLikeAnOptionReachesItsToolsAsAPath) {
    // Both sources read two numbers from standard input and print their sum, so they pass against
    // the sum fixture.
    test::WriteFile(Path("-sol.py"), "import sys\nprint(sum(map(int, sys.stdin.read().split())))\n");
    test::WriteFile(Path("-sol.c"),
                    "#include <stdio.h>\nint main(void) { long a, b; if (scanf(\"%ld %ld\", &a, &b) "
                    "!= 2) return 1; printf(\"%ld\\n\", a + b); return 0; }\n");
    for (const char* source : {"-sol.py", "-sol.c"}) {
        // The --sol= form keeps tavro's own parser from reading the leading dash as an option; the
        // test then checks that python3 and the C compiler also receive it as a file name.
        test::TCliResult r = Run({"--gen", Fixture("print_args") + " 1 2", "--std", Fixture("sum"),
                                  "--sol=" + std::string(source), "--time-limit", "-1"});
        EXPECT_EQ(r.exitCode, 0u) << source << "\n" << r.out << r.err;
        EXPECT_EQ(Occurrences(r.out, "Compare result: Two programs output are the same.\n"), 1u) << source;
    }
}

TEST_F(TavroSourcesTest, HostileSourceNamesNeverReachAShell) {
    // Each name holds a shell metacharacter (;, $( ), backticks, a single or a double quote); if
    // any reached a shell, "touch pwned" would run or the compile would break.
    const std::string names[] = {"a;touch pwned;.cpp", "$(touch pwned).cpp", "`touch pwned`.cpp", "it's here.cpp",
                                 "a\"b.cpp"};
    for (const std::string& name : names) {
        test::WriteFile(Path(name), "int main() {}\n");
        test::TCliResult r = Run(Args(name, {"--compile-cpp", CopyingSum()}));
        EXPECT_EQ(r.exitCode, 0u) << name << "\n" << r.out << r.err;
        EXPECT_EQ(Occurrences(r.out, "Compare result: Two programs output are the same.\n"), 1u) << name;
    }
    EXPECT_FALSE(test::PathExists(Path("pwned")));
    // Compilers start in a folder of the cache, so a stray pwned file would appear there as well
    // as in the run folder.
    EXPECT_FALSE(test::PathExists(Path("cache/tavro/pwned")));
}

TEST_F(TavroSourcesTest, AnInterruptDuringACompileEndsTheCompilerAndTheToolAtOnce) {
    test::WriteFile(Path("answer.cpp"), "int main() {}\n");
    // The expected exit status is 128 plus the signal number: SIGINT is 2, giving 130, and SIGTERM
    // is 15, giving 143.
    for (auto [sig, status] : {std::pair{SIGINT, 130u}, std::pair{SIGTERM, 143u}}) {
        const std::string pidFile = Path("compiler-" + std::to_string(sig) + ".pid");
        // It would sleep far beyond the test's time limit.
        const std::string compiler = FakeCompiler("sleep", "600000 " + pidFile + " {src} {out}");
        platform::TChildProcess run = tavro.Start(Args("answer.cpp", {"--compile-cpp", compiler}));
        // Polls for at most 1000 × 10 ms, about 10 s, until the pid file holds a whole line, so
        // the id is never read half-written.
        for (int i = 0; i < 1000 && test::ReadFile(pidFile).find('\n') == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_NE(test::ReadFile(pidFile), "") << "the compiler never started";
        ::kill(static_cast<pid_t>(run.Id()), sig);
        test::TCliResult r = tavro.Finish(run);
        EXPECT_EQ(r.exitCode, status);
        EXPECT_EQ(r.err, "tavro: compiling answer.cpp (C++)\ntavro: stopped before round 1\n");
        EXPECT_EQ(r.out, "");
        // The compiler must be gone shortly after tavro exits, so the signal ended it too and did
        // not leave it running.
        EXPECT_TRUE(test::ProcessGoneSoon(std::stoi(test::ReadFile(pidFile))));
        // An interrupted build leaves no partial files in the cache's tmp folder.
        EXPECT_EQ(FilesIn(Path("cache/tavro/tmp")), std::vector<std::string>{});
    }
}

TEST_F(TavroSourcesTest, AFullOrReadOnlyCacheDiskIsNamedAsTheReason) {
    test::WriteFile(Path("answer.cpp"), "int main() {}\n");
    test::WriteFile(Path("other.cpp"), "int main() { return 0; }\n");
    {
        test::TSmallDisk disk(Path("full"), "512k");
        if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
        tavro.SetEnvironment({"XDG_CACHE_HOME=" + Path("full")});
        // In fill mode the fake compiler is expected to run out of space on the 512k disk, so the
        // compile fails because the cache's disk is full.
        test::TCliResult r = Run(Args("answer.cpp", {"--compile-cpp", FakeCompiler("fill", "{src} {out}")}));
        EXPECT_EQ(r.exitCode, 2u);
        // The compiler's own messages are lost to the full disk too, or say only that ld failed.
        EXPECT_EQ(
            r.err.rfind("tavro: compiling answer.cpp (C++)\ntavro: --sol answer.cpp: compile error (exit code 1)", 0),
            0u)
            << r.err;
        // The reason names the cache folder, XDG_CACHE_HOME plus "/tavro", so the user knows which
        // disk to free.
        EXPECT_TRUE(r.err.ends_with("(the disk of the build cache (" + Path("full") + "/tavro) is full)\n")) << r.err;
    }
    test::TSmallDisk disk(Path("readonly"), "4m");
    tavro.SetEnvironment({"XDG_CACHE_HOME=" + Path("readonly")});
    // One build is made while the 4m disk is still writable, so a cache entry exists before the
    // disk becomes read-only.
    ASSERT_EQ(Run(Args("answer.cpp", {"--compile-cpp", CopyingSum()})).exitCode, 0u);
    ASSERT_TRUE(disk.MakeReadOnly());
    // What is there is used as it is; what is not is refused with the reason.
    test::TCliResult cached = Run(Args("answer.cpp", {"--compile-cpp", CopyingSum()}));
    EXPECT_EQ(cached.exitCode, 0u) << cached.err;
    EXPECT_EQ(cached.err, "");
    test::TCliResult refused = Run(Args("other.cpp", {"--compile-cpp", CopyingSum()}));
    EXPECT_EQ(refused.exitCode, 2u);
    // The refusal carries the system's own error text for a read-only file system.
    EXPECT_NE(refused.err.find("Read-only file system"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace tavro
