#include <gtest/gtest.h>

#include "engine/programs/command_line.h"

namespace tavro {
namespace {

using Words = std::vector<std::string>;

TEST(SplitCommandWords, FollowsTheCRuntimesRules) {
    const std::pair<const char*, Words> cases[] = {
        {"gen 20", {"gen", "20"}},
        {"  gen\t 20  ", {"gen", "20"}},
        // The program's name: to the next quote, backslashes as they are.
        {R"("C:\Program Files\gen.exe" 20)", {R"(C:\Program Files\gen.exe)", "20"}},
        {R"("my gen"x y)", {"my gen", "x", "y"}},
        {R"(C:\tools\gen.exe \\server\share a\b)", {R"(C:\tools\gen.exe)", R"(\\server\share)", R"(a\b)"}},
        // Backslashes count only before a quote.
        {R"(gen "ab\"c" "\\" d)", {"gen", R"(ab"c)", R"(\)", "d"}},
        {R"(gen a\\\b d"e f"g h)", {"gen", R"(a\\\b)", "de fg", "h"}},
        {R"(gen a\\\"b c d)", {"gen", R"(a\"b)", "c", "d"}},
        {R"(gen a\\\\"b c" d e)", {"gen", R"(a\\b c)", "d", "e"}},
        // Quotes in a row within quotes, and an empty word.
        {R"(gen "a""b")", {"gen", R"(a"b)"}},
        {R"(gen "a""b" c")", {"gen", R"(a"b c)"}},
        {R"(gen "" x)", {"gen", "", "x"}},
        {R"(gen """" y)", {"gen", R"(" y)"}},
        // Shell characters are nothing special; an open quote ends with the text.
        {"gen $HOME > out | %PATH% 'a b'", {"gen", "$HOME", ">", "out", "|", "%PATH%", "'a", "b'"}},
        {R"(gen "abc)", {"gen", "abc"}},
    };
    for (const auto& [text, words] : cases) {
        TParsedCommand parsed = SplitCommandWords(text);
        EXPECT_EQ(parsed.error, "") << text;
        EXPECT_EQ(parsed.argv, words) << text;
    }
}

TEST(SplitCommandWords, AnEmptyCommandLineCannotBeRun) {
    for (const char* text : {"", "   ", "\t"}) {
        TParsedCommand parsed = SplitCommandWords(text);
        EXPECT_EQ(parsed.error, "empty command line") << '"' << text << '"';
        EXPECT_TRUE(parsed.argv.empty());
    }
}

}  // namespace
}  // namespace tavro
