/*
 * Checks that SplitCommandWords follows POSIX shell quoting: single and double quotes, backslash
 * escapes and empty words, with no expansion of variables, globs, redirections or pipes. It also
 * checks the errors for empty or unbalanced text, and that JoinQuoted output splits back into
 * exactly the words of kWordsToQuote.
 */
#include <gtest/gtest.h>

#include "engine/programs/command_line.h"
#include "engine/programs/shell_quote.h"
#include "tests/engine/platform/words_to_quote.h"

namespace tavro {
namespace {

using Words = std::vector<std::string>;

// Inside double quotes only \" and \$ lose their backslash, so \n stays two characters. In
// 'it'\''s', the quote closes, an escaped quote follows, and the quote reopens, all joining into
// one word.
TEST(SplitCommandWords, FollowsShellQuotingWithoutExpansion) {
    const std::pair<const char*, Words> cases[] = {
        {"gen 20", {"gen", "20"}}, {"  gen\t 20  ", {"gen", "20"}},
        {"'a b' c", {"a b", "c"}}, {R"("a \"b\" \$x \n")", {R"(a "b" $x \n)"}},
        {R"(a\ b)", {"a b"}},      {"''", {""}},
        {"a''b", {"ab"}},          {"x*y $HOME > out | cat", {"x*y", "$HOME", ">", "out", "|", "cat"}},
        {"'it'\\''s'", {"it's"}},
    };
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
    for (auto [text, error] : cases) {
        TParsedCommand parsed = SplitCommandWords(text);
        EXPECT_EQ(parsed.error, error) << text;
        EXPECT_TRUE(parsed.argv.empty()) << text;
    }
}

// Here a shell splits as tavro does.
TEST(JoinQuoted, SplitsBackIntoTheSameWordsForAShell) {
    for (const auto& words : kWordsToQuote)
        EXPECT_EQ(SplitCommandWords(JoinQuoted(words)).argv, words) << JoinQuoted(words);
    // A shell would expand bare braces.
    EXPECT_EQ(JoinQuoted({"gen", "{1..5}"}), "gen '{1..5}'");
}

}  // namespace
}  // namespace tavro
