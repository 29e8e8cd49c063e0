#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/build/build_cache.h"
#include "engine/programs/command_line.h"
#include "engine/build/local_includes.h"
#include "engine/programs/shell_quote.h"
#include "engine/build/source_language.h"
#include "tests/engine/platform/words_to_quote.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

// A rewritten command line must give the program exactly the words it had.
TEST(JoinQuotedForCommandLine, SplitsBackIntoTheSameWords) {
    for (const auto& words : kWordsToQuote)
        EXPECT_EQ(SplitCommandWords(JoinQuotedForCommandLine(words)).argv, words) << JoinQuotedForCommandLine(words);
    // Tavro's own lines expand nothing: braces stay bare.
    EXPECT_EQ(JoinQuotedForCommandLine({"gen", "{1..5}"}), "gen {1..5}");
}

TEST(LanguageOfSource, GoesByTheLastExtensionOfTheFileName) {
    const std::pair<std::string, const char*> cases[] = {
        {"fast.cpp", "C++"}, {"dir/a.cc", "C++"},  {"a.cxx", "C++"},       {"sum.c", "C"},
        {"Main.java", "Java"}, {"brute.py", "Python"}, {"../gen.cpp", "C++"},
    };
    for (const auto& [path, name] : cases) {
        ASSERT_NE(LanguageOfSource(path), nullptr) << path;
        EXPECT_STREQ(LanguageOfSource(path)->name, name) << path;
    }
    for (const std::string path : {"fast", "fast.exe", "dir.cpp/fast", ".cpp", "dir/.py", "fast.cpp.bak", "a.C"})
        EXPECT_EQ(LanguageOfSource(path), nullptr) << path;
}

TEST(FillTemplate, KeepsAPathWithBlanksOneWord) {
    EXPECT_EQ(FillTemplate("g++ -O2 {src} -o {out}", "my dir/a.cpp", "/c/a", ""),
              (std::vector<std::string>{"g++", "-O2", "my dir/a.cpp", "-o", "/c/a"}));
    EXPECT_EQ(FillTemplate("java -cp {out} {class}", "", "/c/classes", "Main"),
              (std::vector<std::string>{"java", "-cp", "/c/classes", "Main"}));
    EXPECT_EQ(FillTemplate("cc -DX={src}{src}", "s", "", ""), (std::vector<std::string>{"cc", "-DX=ss"}));
}

TEST(LocalIncludes, FollowsQuotedIncludesBesideEachFileOnce) {
    test::TTempDir dir;
    test::WriteFile(dir / "a.cpp", "#include <vector>\n#include \"lib/b.h\"\n  #  include \"c.h\" // note\n"
                                   "#include \"missing.h\"\n#include \"a.cpp\"\n");
    test::WriteFile(dir / "c.h", "#pragma once\n");
    std::filesystem::create_directory(dir / "lib");
    // Quoted names are looked for beside the file that names them, and cycles end.
    test::WriteFile(dir / "lib/b.h", "#include \"d.h\"\n#include \"b.h\"\n");
    test::WriteFile(dir / "lib/d.h", "#include \"../c.h\"\n");
    EXPECT_EQ(LocalIncludes(dir / "a.cpp"),
              (std::vector<std::string>{dir / "lib/b.h", dir / "lib/d.h", dir / "lib/../c.h", dir / "c.h"}));
}

TEST(BuildCache, FindsOnlyAFinishedBuildWithTheSameKey) {
    test::TTempDir dir;
    TBuildCache cache(dir / "tavro");
    const TBuildKey key{"language C++\nsource 1\n"};
    EXPECT_FALSE(cache.Find(key));
    platform::TUniqueDirectory build = cache.StartBuild(key);
    ASSERT_FALSE(build.path.empty()) << build.error;
    EXPECT_FALSE(cache.Find(key)) << "not published yet";
    std::string error;
    const std::optional<std::string> entry = cache.Publish(key, build.path, error);
    ASSERT_TRUE(entry) << error;
    EXPECT_EQ(cache.Find(key), entry);
    EXPECT_FALSE(test::PathExists(build.path));
    // A second build of the same key, finished later, leaves the first in place.
    platform::TUniqueDirectory late = cache.StartBuild(key);
    test::WriteFile(late.path + "/marker", "");
    EXPECT_EQ(cache.Publish(key, late.path, error), entry);
    EXPECT_FALSE(test::PathExists(*entry + "/marker"));
    EXPECT_FALSE(test::PathExists(late.path));
    EXPECT_FALSE(cache.Find(TBuildKey{"language C++\nsource 2\n"}));
}

}  // namespace
}  // namespace tavro
