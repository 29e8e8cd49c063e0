/*
 * Checks how text becomes a program's argument words: shell-style quoting and backslashes with no
 * expansion, the exact error for text that cannot be split, and the rule that a whole text naming
 * an existing file is run as that one file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/command_line.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using Words = std::vector<std::string>;

TEST(SplitCommandWords, FollowsShellQuotingWithoutExpansion) {
    const std::pair<const char*, Words> cases[] = {
        {"gen 20", {"gen", "20"}},
        {"  gen\t 20  ", {"gen", "20"}},
        {"'a b' c", {"a b", "c"}},
        {R"("a \"b\" \$x \n")", {R"(a "b" $x \n)"}},
        {R"(a\ b)", {"a b"}},
        {"''", {""}},
        {"a''b", {"ab"}},
        {"x*y $HOME > out | cat", {"x*y", "$HOME", ">", "out", "|", "cat"}},
        {"'it'\\''s'", {"it's"}},
    };
    // Shell signs such as *, $, > and | stay literal words, and quoted pieces that touch join into
    // one word: 'it'\''s' gives it's.
    for (const auto& [text, words] : cases) {
        TParsedCommand parsed = SplitCommandWords(text);
        EXPECT_EQ(parsed.error, "") << text;
        EXPECT_EQ(parsed.argv, words) << text;
    }
}

TEST(SplitCommandWords, RejectsWhatCannotBeRun) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "empty command line"},
        {"   ", "empty command line"},
        {"gen 'abc", "unbalanced single quote"},
        {"gen \"abc", "unbalanced double quote"},
        {"gen \\", "backslash at the end of the command line"},
    };
    // A rejected text must give both the exact message and no words at all.
    for (auto [text, error] : cases) {
        TParsedCommand parsed = SplitCommandWords(text);
        EXPECT_EQ(parsed.error, error) << text;
        EXPECT_TRUE(parsed.argv.empty()) << text;
    }
}

TEST(ParseCommandLine, AWholeTextNamingAFileRunsThatFileWithoutArguments) {
    test::TTempDir dir;
    std::string withSpace = dir / "my solution";
    test::WriteFile(withSpace, "");
    // The file name holds a space, so only the whole-text rule keeps it as one word.
    EXPECT_EQ(ParseCommandLine(withSpace).argv, Words{withSpace});
    // Otherwise it is split, and the first word is the program.
    EXPECT_EQ(ParseCommandLine(withSpace + " 5").argv, (Words{dir / "my", "solution", "5"}));
    // A directory is no such file.
    EXPECT_EQ(ParseCommandLine(dir.Path()).argv, Words{dir.Path()});
}

}  // namespace
}  // namespace tavro
