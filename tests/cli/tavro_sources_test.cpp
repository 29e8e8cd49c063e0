// Source files as programs, and everything tavro refuses before round 1,
// through the real binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/cli/tavro_runner.h"

namespace tavro {
namespace {

using test::Fixture;

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
    return n;
}

class TavroSourcesTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return tavro.Dir() / name; }
    // A folder of the user's with one source file copied in, as a new user has it.
    std::string CopySource(const std::string& from, const std::string& folder) const {
        std::filesystem::create_directories(Path(folder));
        const std::string to = Path(folder + "/" + std::filesystem::path(from).filename().string());
        std::filesystem::copy_file(from, to);
        return to;
    }
    test::TCliResult Run(const std::vector<std::string>& args) const { return tavro.Run(args); }

    test::TTavroRunner tavro;
};

TEST_F(TavroSourcesTest, EveryShippedLanguageRunsFromItsSourceAndWritesNothingBesideIt) {
    const std::string sources = TAVRO_SOURCE_FIXTURE_DIR;
    const std::string languages[] = {std::string(TAVRO_C_FIXTURE_DIR) + "/sum.c", sources + "/sum.cpp",
                                     sources + "/sum.py", sources + "/Sum.java"};
    for (const std::string& fixture : languages) {
        const std::string folder = "user-" + std::filesystem::path(fixture).extension().string().substr(1);
        const std::string source = CopySource(fixture, folder);
        // No +x needed, even for the script.
        std::filesystem::permissions(source, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        test::TCliResult r =
            Run({"--gen", Fixture("print_args") + " 3 4 -10", "--std", Fixture("sum"), "--sol", source, "--rounds", "2",
                 // An interpreter's or a JVM's start-up on a busy machine is no test of tavro.
                 "--time-limit", "-1"});
        EXPECT_EQ(r.exitCode, 0u) << fixture << "\n" << r.out << r.err;
        EXPECT_EQ(Occurrences(r.out, "Compare result: Two programs output are the same.\n"), 2u) << fixture;
        EXPECT_EQ(FilesIn(Path(folder)), std::vector<std::string>{std::filesystem::path(fixture).filename()})
            << fixture;
    }
}

TEST_F(TavroSourcesTest, ASecondRunTakesTheCacheAndAnEditedHeaderRebuilds) {
    test::WriteFile(Path("value.h"), "constexpr int kValue = 5;\n");
    test::WriteFile(Path("answer.cpp"), "#include <cstdio>\n#include \"value.h\"\nint main() { std::printf(\"%d\\n\", kValue); }\n");
    // A compiler that counts its compiles.
    test::WriteFile(Path("cc.sh"), "#!/bin/sh\necho compile >> \"$(dirname \"$0\")/compiles.log\"\nexec g++ \"$@\"\n");
    std::filesystem::permissions(Path("cc.sh"), std::filesystem::perms::owner_all);
    const std::vector<std::string> args = {"--gen", Fixture("print_args") + " 5", "--std", Fixture("sum"), "--sol",
                                           "answer.cpp", "--compile-cpp", "./cc.sh -O2 {src} -o {out}"};
    auto compiles = [&] { return test::CountLines(test::ReadFile(Path("compiles.log"))); };

    test::TCliResult first = Run(args);
    EXPECT_EQ(first.exitCode, 0u) << first.err;
    EXPECT_EQ(first.err, "tavro: compiling answer.cpp (C++)\n");
    EXPECT_EQ(compiles(), 1u);
    EXPECT_EQ(FilesIn(Path("cache/tavro/builds")).size(), 1u);

    test::TCliResult second = Run(args);
    EXPECT_EQ(second.exitCode, 0u);
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(compiles(), 1u);

    test::WriteFile(Path("value.h"), "constexpr int kValue = 6;\n");
    test::TCliResult edited = Run(args);
    EXPECT_EQ(compiles(), 2u);
    EXPECT_EQ(edited.exitCode, 1u) << "the rebuilt program prints 6";

    // Other flags are another build, too.
    Run({"--gen", Fixture("print_args") + " 6", "--std", Fixture("sum"), "--sol", "answer.cpp", "--compile-cpp",
         "./cc.sh -O1 {src} -o {out}"});
    EXPECT_EQ(compiles(), 3u);
    EXPECT_EQ(FilesIn(Path("cache/tavro/builds")).size(), 3u);
    EXPECT_EQ(FilesIn(Path("cache/tavro/tmp")), std::vector<std::string>{});
}

TEST_F(TavroSourcesTest, WithoutXdgCacheHomeTheCacheIsInTheHomeFolder) {
    tavro.SetEnvironment({"XDG_CACHE_HOME=", "HOME=" + Path("home")});
    test::WriteFile(Path("answer.c"), "#include <stdio.h>\nint main(void) { puts(\"5\"); return 0; }\n");
    test::TCliResult r = Run({"--gen", Fixture("print_args") + " 5", "--std", Fixture("sum"), "--sol", "answer.c"});
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(FilesIn(Path("home/.cache/tavro/builds")).size(), 1u);
    EXPECT_FALSE(test::PathExists(Path("cache")));
}

TEST_F(TavroSourcesTest, ACompileErrorIsShownOnceAndStartsNoRound) {
    test::WriteFile(Path("broken.cpp"), "int main() { return undeclared_name; }\n");
    test::TCliResult r = Run({"--gen", Fixture("print_args") + " 5", "--std", "broken.cpp", "--sol", "broken.cpp",
                              "--keep", "kept"});
    EXPECT_EQ(r.exitCode, 2u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Occurrences(r.err, "undeclared_name"), Occurrences(r.err, "compile error") * 2) << r.err;
    EXPECT_EQ(Occurrences(r.err, "compile error"), 1u) << r.err;
    EXPECT_NE(r.err.find("tavro: --std broken.cpp: compile error (exit code 1):\n"), std::string::npos) << r.err;
    EXPECT_FALSE(test::PathExists(Path("Temp")));
    EXPECT_FALSE(test::PathExists(Path("kept")));

    test::WriteFile(Path("broken.py"), "print(\n");
    test::TCliResult python = Run({"--gen", Fixture("print_args") + " 5", "--std", Fixture("sum"), "--sol", "broken.py"});
    EXPECT_EQ(python.exitCode, 2u);
    EXPECT_NE(python.err.find("tavro: --sol broken.py: syntax error (exit code 1):\n"), std::string::npos) << python.err;
    EXPECT_EQ(FilesIn(Path(".")), (std::vector<std::string>{"broken.cpp", "broken.py", "cache", "err.txt", "out.txt"}));
}

TEST_F(TavroSourcesTest, AMissingToolchainNamesThePackage) {
    test::WriteFile(Path("a.cpp"), "int main() {}\n");
    test::WriteFile(Path("a.py"), "print(1)\n");
    tavro.SetEnvironment({"PATH=" + Path("empty")});
    const std::pair<std::string, std::string> cases[] = {
        {"a.cpp", "tavro: --sol a.cpp: the C++ compiler g++ is not installed (Debian package g++)\n"},
        {"a.py", "tavro: --sol a.py: the Python interpreter python3 is not installed (Debian package python3)\n"},
    };
    for (const auto& [source, message] : cases) {
        test::TCliResult r = Run({"--gen", Fixture("print_args"), "--std", Fixture("sum"), "--sol", source});
        EXPECT_EQ(r.exitCode, 2u);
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
        std::vector<std::string> args;  // replace the defaults
        std::string message;
    };
    const TCase cases[] = {
        {{"--sol", "./nonexist"}, "--sol ./nonexist: no such file"},
        {{"--sol", "nonexist.cpp"}, "--sol nonexist.cpp: no such file"},
        {{"--std", "no-such-program-here 1"}, "--std no-such-program-here: not found in PATH"},
        {{"--sol", Fixture("sum") + " 'unbalanced"}, "--sol '" + Fixture("sum") + " 'unbalanced': unbalanced single quote"},
        {{"--sol", "./data.txt"}, "--sol ./data.txt: not executable: add a #! line, chmod +x, or give the source file "
                                  "itself"},
        {{"--sol", "./script"}, "--sol ./script: is a text file with no #! line"},
        {{"--sol", "./old"}, "--sol ./old: its #! line names /usr/bin/no-such-python, which is not installed"},
        {{"--sol", "data.txt"}, "--sol data.txt: not executable"},
        {{"--sol", ""}, "--sol '': empty command line"},
        {{"--gen", Fixture("print_args") + " {SEED}"}, "--gen: {SEED} is no placeholder"},
        {{"--gen", Fixture("print_args") + " {1..}"}, "--gen: {1..} is no placeholder"},
        {{"--gen", Fixture("print_args") + " {round"}, "--gen: {round is not closed"},
        {{"--seed", "-1"}, "--seed takes a decimal number from 0 to 18446744073709551615, not '-1'"},
        {{"--seed", "18446744073709551616"}, "--seed takes a decimal number from 0 to 18446744073709551615, not '18446744073709551616'"},
        {{"--seed", "0x10"}, "--seed takes a decimal number from 0 to 18446744073709551615, not '0x10'"},
        {{"--seed", " 5"}, "--seed takes a decimal number from 0 to 18446744073709551615, not ' 5'"},
        {{"--checker", "./nonexist"}, "--checker ./nonexist: no such file"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args = c.args;
        for (const char* option : {"--gen", "--std", "--sol"})
            if (std::find(args.begin(), args.end(), option) == args.end())
                args.insert(args.end(), {option, option == std::string("--gen") ? Fixture("print_args") + " 1"
                                                                                  : Fixture("sum")});
        args.insert(args.end(), {"--keep", "kept", "--rounds", "50"});
        test::TCliResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2u) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err.rfind("tavro: " + c.message, 0), 0u) << "want: " << c.message << "\ngot: " << r.err;
        EXPECT_FALSE(test::PathExists(Path("Temp"))) << c.message;
        EXPECT_FALSE(test::PathExists(Path("kept"))) << c.message;
    }
    // Doubled braces are literal, and a seed may be the largest there is.
    test::TCliResult fine = Run({"--gen", Fixture("print_args") + " 4 {{x}}", "--std", Fixture("print_args") + " 4 {x}",
                                 "--sol", Fixture("exit_with"), "--seed", "18446744073709551615"});
    EXPECT_EQ(fine.exitCode, 0u) << fine.out << fine.err;
}

}  // namespace
}  // namespace tavro
