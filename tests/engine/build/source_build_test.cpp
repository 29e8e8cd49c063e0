/*
 * Tests the build side of running sources: quoting command lines, picking a language by file
 * extension, filling compile templates, following quoted includes, and how TBuildCache publishes
 * finished builds. The SourceBuildTest fixture drives BuildSources with a fixture compiler, and a
 * mode word picks what it does: copy a given program, make none or an empty one, flood messages,
 * or sleep. Each test then checks the outcome's error text, the notes, the number of compiles and
 * what is left under the cache's builds and tmp folders. The compile count comes from lines in a
 * log that the copying compiler is handed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/build/build_cache.h"
#include "engine/programs/command_line.h"
#include "engine/build/local_includes.h"
#include "engine/programs/shell_quote.h"
#include "engine/build/source_build.h"
#include "engine/build/source_language.h"
#include "engine/platform/file_system.h"
#include "engine/platform/program_lookup.h"
#include "engine/platform/stop_event.h"
#include "tests/engine/platform/words_to_quote.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

// A rewritten command line must give the program exactly the words it had.
TEST(JoinQuotedForCommandLine, SplitsBackIntoTheSameWords) {
    // Each joined line, split back with the program's own splitter, must give the original words;
    // the line itself is printed on failure.
    for (const auto& words : kWordsToQuote)
        EXPECT_EQ(SplitCommandWords(JoinQuotedForCommandLine(words)).argv, words) << JoinQuotedForCommandLine(words);
    // Tavro's own lines expand nothing: braces stay bare.
    EXPECT_EQ(JoinQuotedForCommandLine({"gen", "{1..5}"}), "gen {1..5}");
}

TEST(LanguageOfSource, GoesByTheLastExtensionOfTheFileName) {
    // Only the last extension counts, and it is case-sensitive: 'fast.cpp.bak' and 'a.C' get no
    // language. A name that is only a dot and an extension, such as '.cpp' or 'dir/.py', gets none
    // either.
    const std::pair<std::string, const char*> cases[] = {
        {"fast.cpp", "C++"},   {"dir/a.cc", "C++"},    {"a.cxx", "C++"},      {"sum.c", "C"},
        {"Main.java", "Java"}, {"brute.py", "Python"}, {"../gen.cpp", "C++"},
    };
    for (const auto& [path, name] : cases) {
        // Asserted first so a null result stops this case before name is read through it.
        ASSERT_NE(LanguageOfSource(path), nullptr) << path;
        EXPECT_STREQ(LanguageOfSource(path)->name, name) << path;
    }
    for (const std::string path : {"fast", "fast.exe", "dir.cpp/fast", ".cpp", "dir/.py", "fast.cpp.bak", "a.C"})
        EXPECT_EQ(LanguageOfSource(path), nullptr) << path;
}

TEST(FillTemplate, KeepsAPathWithBlanksOneWord) {
    // Placeholders are filled after the template is split into words, so 'my dir/a.cpp' stays one
    // word. A placeholder may repeat inside one word: '-DX={src}{src}' with src 's' gives
    // '-DX=ss'.
    EXPECT_EQ(FillTemplate("g++ -O2 {src} -o {out}", "my dir/a.cpp", "/c/a", ""),
              (std::vector<std::string>{"g++", "-O2", "my dir/a.cpp", "-o", "/c/a"}));
    EXPECT_EQ(FillTemplate("java -cp {out} {class}", "", "/c/classes", "Main"),
              (std::vector<std::string>{"java", "-cp", "/c/classes", "Main"}));
    EXPECT_EQ(FillTemplate("cc -DX={src}{src}", "s", "", ""), (std::vector<std::string>{"cc", "-DX=ss"}));
}

TEST(LocalIncludes, FollowsQuotedIncludesBesideEachFileOnce) {
    test::TTempDir dir;
    test::WriteFile(dir / "a.cpp",
                    "#include <vector>\n#include \"lib/b.h\"\n  #  include \"c.h\" // note\n"
                    "#include \"missing.h\"\n#include \"a.cpp\"\n");
    test::WriteFile(dir / "c.h", "#pragma once\n");
    std::filesystem::create_directory(dir / "lib");
    // Quoted names are looked for beside the file that names them, and cycles end.
    test::WriteFile(dir / "lib/b.h", "#include \"d.h\"\n#include \"b.h\"\n");
    test::WriteFile(dir / "lib/d.h", "#include \"../c.h\"\n");
    // Includes are followed depth first in file order: b.h, its d.h, then d.h's '../c.h', then
    // a.cpp's own c.h. Paths are not normalized, so c.h appears twice. Angle includes, missing
    // files and files already seen (a.cpp, lib/b.h) are left out. The spaced '  #  include' line
    // with a trailing comment is still read.
    EXPECT_EQ(LocalIncludes(dir / "a.cpp"),
              (std::vector<std::string>{dir / "lib/b.h", dir / "lib/d.h", dir / "lib/../c.h", dir / "c.h"}));
}

// Accepts any existing entry as whole, so Publish never replaces one.
const auto kWhole = [](const std::string&) { return true; };

TEST(BuildCache, FindsOnlyAFinishedBuildWithTheSameKey) {
    test::TTempDir dir;
    TBuildCache cache(dir / "tavro");
    const TBuildKey key{"language C++\nsource 1\n"};
    EXPECT_FALSE(cache.Find(key));
    // StartBuild gives a fresh private folder for this key; an empty path means it failed, and
    // error says why.
    platform::TUniqueDirectory build = cache.StartBuild(key);
    ASSERT_FALSE(build.path.empty()) << build.error;
    EXPECT_FALSE(cache.Find(key)) << "not published yet";
    std::string error;
    // Publish returns the path of the entry now held for the key; the build folder itself is gone
    // afterwards.
    const std::optional<std::string> entry = cache.Publish(key, build.path, kWhole, error);
    ASSERT_TRUE(entry) << error;
    EXPECT_EQ(cache.Find(key), entry);
    EXPECT_FALSE(test::PathExists(build.path));
    // A second build of the same key, finished later, leaves the first in place.
    platform::TUniqueDirectory late = cache.StartBuild(key);
    test::WriteFile(late.path + "/marker", "");
    // The key already has an entry, so Publish returns that entry. The late build's marker never
    // reaches it, and its folder is removed.
    EXPECT_EQ(cache.Publish(key, late.path, kWhole, error), entry);
    EXPECT_FALSE(test::PathExists(*entry + "/marker"));
    EXPECT_FALSE(test::PathExists(late.path));
    EXPECT_FALSE(cache.Find(TBuildKey{"language C++\nsource 2\n"}));
    // One that is not fit to use gives way.
    platform::TUniqueDirectory fresh = cache.StartBuild(key);
    test::WriteFile(fresh.path + "/marker", "");
    // The check now rejects the existing entry, so the fresh build replaces it at the same path,
    // marker included.
    EXPECT_EQ(cache.Publish(
                  key, fresh.path, [](const std::string&) { return false; }, error),
              entry)
        << error;
    EXPECT_TRUE(test::PathExists(*entry + "/marker"));
}

}  // namespace
}  // namespace tavro

namespace tavro {
namespace {

std::size_t Lines(const std::string& text) {
    // Counts newline characters, so a last line without one is not counted.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Builds of one C++ source whose "compiler" is a fixture: it copies a program
// it is given, or misbehaves on purpose.
class SourceBuildTest : public ::testing::Test {
protected:
    SourceBuildTest() { test::WriteFile(Source(), "int main() {}\n"); }
    std::string Source() const { return dir / "answer.cpp"; }
    std::string Log() const { return dir / "compiles.log"; }
    // The copying compiler is handed Log(), and these tests take one line in it per compile; with
    // no log, none has run.
    std::size_t Compiles() const { return test::PathExists(Log()) ? Lines(test::ReadFile(Log())) : 0; }
    // The fixture compiler in `mode`, then the template's own words.
    static std::string Compiler(const std::string& mode, const std::vector<std::string>& more) {
        // The fixture path and mode are quoted, but the extra words are appended raw, so {src} and
        // {out} stay for the template filling.
        std::vector<std::string> words = {test::Fixture("fake_compiler"), mode};
        std::string line = JoinQuotedForCommandLine(words);
        for (const std::string& word : more) line += " " + word;
        return line;
    }
    // A compiler that makes a copy of `program` and says it read `headers`.
    std::string Copying(const std::string& program, const std::vector<std::string>& headers = {}) const {
        // The program and the log are quoted as two words ahead of the placeholders; each header
        // is quoted as one word after them.
        std::vector<std::string> more = {JoinQuotedForCommandLine({program, Log()}), "{src}", "{out}"};
        for (const std::string& header : headers) more.push_back(JoinQuotedForCommandLine({header}));
        return Compiler("copy", more);
    }
    TSourceBuildOutcome Build(const std::string& compileTemplate, const std::string& source = "",
                              platform::TNativeHandle stop = platform::kNoHandle) {
        // Each call builds one source under option --sol, with its language's own run template.
        // Notes are cleared first, so a test sees only this call's notes.
        TSourceBuild build;
        build.option = "--sol";
        build.sourcePath = source.empty() ? Source() : source;
        build.language = LanguageOfSource(build.sourcePath);
        build.compileTemplate = compileTemplate;
        build.runTemplate = build.language->run;
        notes.clear();
        return BuildSources(
            {build}, cache, [this](const std::string& note) { notes.push_back(note); }, stop);
    }
    std::size_t Entries() const {
        const std::string builds = dir / "cache/builds";
        // The builds folder may not exist before the first publish; that counts as no entries.
        return test::PathExists(builds) ? platform::FolderNames(builds).size() : 0;
    }
    std::vector<std::string> LeftInTmp() const { return platform::FolderNames(dir / "cache/tmp"); }

    test::TTempDir dir;
    TBuildCache cache{dir / "cache"};
    std::vector<std::string> notes;
};

TEST_F(SourceBuildTest, ACompilerThatMakesNoProgramIsACompileErrorAndNothingIsKept) {
    const std::pair<std::string, std::string> cases[] = {
        {"none", "compile error (the compiler reported success, but it made no program)"},
        {"empty", "compile error (the compiler reported success, but it made an empty file)"},
    };
    for (const auto& [mode, words] : cases) {
        // Both modes must fail with the message prefixed by option and source path, and leave
        // neither an entry nor a tmp folder.
        const TSourceBuildOutcome built = Build(Compiler(mode, {"{src}", "{out}"}));
        EXPECT_TRUE(built.runWords.empty()) << mode;
        // rfind at position 0 is a prefix test: it returns 0 only when the error starts with the
        // expected text.
        EXPECT_EQ(built.error.rfind("--sol " + Source() + ": " + words, 0), 0u) << built.error;
        EXPECT_EQ(Entries(), 0u) << mode;
        EXPECT_EQ(LeftInTmp(), std::vector<std::string>{}) << mode;
    }
}

TEST_F(SourceBuildTest, AnEntryThatIsNotWhatWasBuiltIsBuiltAgainWithOneLineSayingSo) {
    const std::string sum = test::ReadFile(test::Fixture("sum"));
    struct TCase {
        const char* what;
        std::function<void(const std::string&)> damage;
        const char* reason;
    };
    const TCase cases[] = {
        {"truncated", [&](const std::string& p) { test::WriteFile(p, sum.substr(0, sum.size() / 2)); },
         "its program is not what was built"},
        {"removed", [](const std::string& p) { std::filesystem::remove(p); }, "its program is missing"},
        {"replaced", [](const std::string& p) { test::WriteFile(p, test::ReadFile(test::Fixture("print_args"))); },
         "its program is not what was built"},
    };
    // Each case builds, damages the cached program in place, then builds again. The rebuild must
    // compile exactly once more, give one note naming the damage, restore the program and keep a
    // single entry.
    for (const TCase& c : cases) {
        const TSourceBuildOutcome first = Build(Copying(test::Fixture("sum")));
        ASSERT_EQ(first.error, "") << c.what;
        // The first run word resolves to the program file held in the cache entry.
        const std::string program = platform::ProgramFile(first.runWords.at(0).at(0));
        ASSERT_EQ(test::ReadFile(program), sum);
        // Taken before damaging, so the rebuild's one extra compile can be checked.
        const std::size_t compiles = Compiles();
        c.damage(program);
        const TSourceBuildOutcome again = Build(Copying(test::Fixture("sum")));
        ASSERT_EQ(again.error, "") << c.what;
        EXPECT_EQ(notes, std::vector<std::string>{"compiling " + Source() +
                                                  " (C++) again: the cached build is damaged (" + c.reason + ")"})
            << c.what;
        EXPECT_EQ(Compiles(), compiles + 1) << c.what;
        EXPECT_EQ(test::ReadFile(platform::ProgramFile(again.runWords.at(0).at(0))), sum) << c.what;
        EXPECT_EQ(Entries(), 1u) << c.what;
        // Whole again, it is taken as it is.
        EXPECT_EQ(Build(Copying(test::Fixture("sum"))).error, "");
        EXPECT_EQ(notes, std::vector<std::string>{}) << c.what;
    }
    EXPECT_EQ(LeftInTmp(), std::vector<std::string>{});
}

TEST_F(SourceBuildTest, EveryHeaderTheCompilerReadIsInTheFingerprint) {
    // Found through a folder of the template, not by scanning the source.
    std::filesystem::create_directory(dir / "inc");
    test::WriteFile(dir / "inc/value.h", "5");
    // The compiler's extra word names inc/value.h, so the compiler's own report is what makes this
    // header part of the key.
    const std::string compiler = Copying(test::Fixture("sum"), {dir / "inc/value.h"});
    ASSERT_EQ(Build(compiler).error, "");
    // The same build again is taken from the cache, so the compile count stays at 1.
    ASSERT_EQ(Build(compiler).error, "");
    EXPECT_EQ(Compiles(), 1u);
    // New header content changes the key. The build then compiles with a plain note, not one
    // saying the entry is damaged.
    test::WriteFile(dir / "inc/value.h", "6");
    ASSERT_EQ(Build(compiler).error, "");
    EXPECT_EQ(notes, std::vector<std::string>{"compiling " + Source() + " (C++)"});
    EXPECT_EQ(Compiles(), 2u);
    ASSERT_EQ(Build(compiler).error, "");
    EXPECT_EQ(Compiles(), 2u);
    EXPECT_EQ(Entries(), 1u);
    // The source itself is no header: a copy elsewhere, the first gone, is the same build.
    std::filesystem::create_directory(dir / "copy");
    // Only the path changes, not the content, so the moved source still matches the existing build
    // with no compile.
    std::filesystem::rename(Source(), dir / "copy/answer.cpp");
    ASSERT_EQ(Build(compiler, dir / "copy/answer.cpp").error, "");
    EXPECT_EQ(Compiles(), 2u);
}

TEST_F(SourceBuildTest, NestedLocalHeadersAreInTheFingerprint) {
    test::WriteFile(Source(), "#include \"a.h\"\nint main() {}\n");
    test::WriteFile(dir / "a.h", "#include \"b.h\"\n");
    test::WriteFile(dir / "b.h", "int x = 1;\n");
    // The compiler reports no headers, so b.h, reached through a.h, counts only by following the
    // source's quoted includes. Changing it forces the second compile; the third build reuses that
    // one.
    const std::string compiler = Copying(test::Fixture("sum"));  // says it read nothing
    ASSERT_EQ(Build(compiler).error, "");
    test::WriteFile(dir / "b.h", "int x = 2;\n");
    ASSERT_EQ(Build(compiler).error, "");
    ASSERT_EQ(Build(compiler).error, "");
    EXPECT_EQ(Compiles(), 2u);
}

TEST_F(SourceBuildTest, TemplatesMissingWhereToReadOrWriteAreRefusedBeforeAnythingRuns) {
    test::WriteFile(dir / "answer.py", "print(1)\n");
    struct TCase {
        std::string compileTemplate, source, runTemplate, message;
    };
    const std::string copy = Compiler("copy", {test::Fixture("sum"), Log()});
    // The compile template needs {src} and {out}, and the run template needs {out} after a
    // compile. A language with no compile template needs {src} in its run template. None of these
    // compile, and the cache folder is never created.
    const TCase cases[] = {
        {copy + " {src}", Source(), "{out}", "compile template '" + copy + " {src}' has no {out}"},
        {copy + " x.cpp {out}", Source(), "{out}", "compile template '" + copy + " x.cpp {out}' has no {src}"},
        {copy + " {src} {out}", Source(), "./program", "run template './program' has no {out}"},
        {"", dir / "answer.py", "python3 -u", "the Python run template 'python3 -u' has no {src}"},
    };
    for (const TCase& c : cases) {
        // Fields in order: option, source path, language, compile template, run template.
        TSourceBuild build{"--sol", c.source, LanguageOfSource(c.source), c.compileTemplate, c.runTemplate};
        const TSourceBuildOutcome built = BuildSources({build}, cache, [](const std::string&) {});
        EXPECT_NE(built.error.find(c.message), std::string::npos) << built.error;
        // Every refusal starts with the option, the source path and 'the '.
        EXPECT_EQ(built.error.rfind("--sol " + c.source + ": the ", 0), 0u) << built.error;
    }
    EXPECT_EQ(Compiles(), 0u);
    EXPECT_FALSE(test::PathExists(dir / "cache"));
}

TEST_F(SourceBuildTest, CompilerMessagesAreCutToTheirFirstLinesWithHowMuchMoreThereWas) {
    // 8 << 20 is 8388608 bytes of compiler messages.
    constexpr std::size_t kFlood = 8 << 20;
    const TSourceBuildOutcome built = Build(Compiler("flood", {std::to_string(kFlood), "{src}", "{out}"}));
    const std::string head = "--sol " + Source() + ": compile error (exit code 1):\n";
    ASSERT_EQ(built.error.rfind(head, 0), 0u) << built.error.substr(0, 200);
    EXPECT_LT(built.error.size(), 8000u);
    // The note is the last line starting with '('; everything between the heading and it is what
    // was shown.
    const std::size_t note = built.error.rfind("\n(");
    ASSERT_NE(note, std::string::npos);
    // From just after the heading up to and including the newline before the note.
    const std::string shown = built.error.substr(head.size(), note + 1 - head.size());
    EXPECT_EQ(Lines(shown), 40u);
    // All flooded bytes are messages, so the count is kFlood minus the shown bytes. For example,
    // 3000 bytes shown gives '(8385608 more bytes of messages not shown)'.
    EXPECT_EQ(built.error.substr(note + 1),
              "(" + std::to_string(kFlood - shown.size()) + " more bytes of messages not shown)\n");
}

TEST_F(SourceBuildTest, AStopEndsTheCompilersAtOnceAndLeavesNoFolder) {
    platform::TStopEvent stop;
    const std::string pidFile = dir / "compiler.pid";
    // Waits until the sleeping compiler has written its pid and a newline, so the stop is raised
    // while the compiler is running.
    std::thread raiser([&] {
        while (test::ReadFile(pidFile).find('\n') == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stop.Raise();
    });
    // It would sleep far beyond the test's time limit.
    const TSourceBuildOutcome built =
        Build(Compiler("sleep", {"600000", JoinQuotedForCommandLine({pidFile}), "{src}", "{out}"}), "", stop.Handle());
    raiser.join();
    EXPECT_TRUE(built.stopped);
    EXPECT_TRUE(built.runWords.empty());
    // The pid the compiler wrote must stop existing shortly after BuildSources returns.
    EXPECT_TRUE(test::ProcessGoneSoon(std::stoi(test::ReadFile(pidFile))));
    EXPECT_EQ(LeftInTmp(), std::vector<std::string>{});
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(SourceBuildTest, FoldersLeftByRunsThatDiedAreRemovedAndLiveOnesKept) {
    const std::string tmp = dir / "cache/tmp";
    // dead-1 gets an hour-old 'alive' file, live-1 a fresh one, and new-1 none at all.
    for (const char* name : {"dead-1", "live-1", "new-1"}) std::filesystem::create_directories(tmp + "/" + name);
    test::WriteFile(tmp + "/dead-1/alive", "");
    test::WriteFile(tmp + "/live-1/alive", "");
    std::filesystem::last_write_time(tmp + "/dead-1/alive",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // The build's own startup does the cleaning; only dead-1 goes.
    ASSERT_EQ(Build(Copying(test::Fixture("sum"))).error, "");
    std::vector<std::string> left = LeftInTmp();
    std::sort(left.begin(), left.end());
    // One just made has no such file yet: the folder's own age counts then.
    EXPECT_EQ(left, (std::vector<std::string>{"live-1", "new-1"}));
}

// Four threads build the same source into one shared cache at once. All must succeed with
// identical run words naming one whole copy of the program, with one entry and no tmp leftovers.
TEST_F(SourceBuildTest, ConcurrentBuildsOfOneSourceAllGetTheSameWholeEntry) {
    const std::string compiler = Copying(test::Fixture("sum"));
    std::vector<TSourceBuildOutcome> built(4);
    std::vector<std::thread> threads;
    for (TSourceBuildOutcome& outcome : built)
        threads.emplace_back([&, compiler] {
            TSourceBuild build{"--sol", Source(), LanguageOfSource(Source()), compiler, "{out}"};
            outcome = BuildSources({build}, cache, [](const std::string&) {});
        });
    for (std::thread& thread : threads) thread.join();
    for (const TSourceBuildOutcome& outcome : built) {
        ASSERT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.runWords, built[0].runWords);
    }
    EXPECT_EQ(test::ReadFile(platform::ProgramFile(built[0].runWords.at(0).at(0))),
              test::ReadFile(test::Fixture("sum")));
    EXPECT_EQ(Entries(), 1u);
    EXPECT_EQ(LeftInTmp(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tavro
