/*
 * Drives CompareTokens over pairs of files written into a temporary folder and checks both its
 * verdict and the one-line message that names the first differing token. A table of cases covers
 * how whitespace splits tokens, visible escapes for control and high bytes, and Float mode, where
 * numbers pass within eps while anything else must match as text. Further tests check how long
 * tokens are cut in the message, tokens longer than a read piece, tokens split across read
 * buffers, and files that cannot be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/compare/token_compare.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

// One table row holds the two files' contents, the compare mode and tolerance, and the expected
// message.
struct TTokenCase {
    std::string output, answer;
    TTokenMode mode;
    // Only Float mode uses this tolerance: the row "1.0" against "1" with eps 0.5 still fails in
    // Exact mode.
    double eps;
    std::string difference;  // empty: the same
};

constexpr TTokenMode kExact = TTokenMode::Exact, kFloat = TTokenMode::Float;

// Messages number tokens from 1 and say "end of output" for whichever side ran out first, as in
// the rows where only one file has a fourth token "7".
std::vector<TTokenCase> Cases() {
    // Relative tolerance is taken against the answer: "1000000.5" against "1000000" differs by
    // 0.5, which is above 1e-6, but 0.5 / 1000000 = 5e-7 passes, while "1000002" gives 2e-6 and
    // fails.
    return {
        // Whitespace of any kind and amount separates tokens and nothing more.
        {"", "", kExact, 0, ""},
        {" \t\r\n\v\f", "", kExact, 0, ""},
        {"1 2 3\n", "1\r\n2\t\t3", kExact, 0, ""},
        {"  1\v2\f3  ", "1 2 3", kExact, 0, ""},
        {"yes", "YES", kExact, 0, "token 1: \"yes\" against \"YES\""},
        {"1 2 3", "1 2 3 7", kExact, 0, "token 4: end of output against \"7\""},
        {"1 2 3 7\n", "1 2 3", kExact, 0, "token 4: \"7\" against end of output"},
        {"", "x", kExact, 0, "token 1: end of output against \"x\""},
        {"12", "1 2", kExact, 0, "token 1: \"12\" against \"1\""},
        {"1.0", "1", kExact, 0.5, "token 1: \"1.0\" against \"1\""},
        // Bytes that are not whitespace belong to the token, shown visibly.
        {std::string("a\0b", 3), "ab", kExact, 0, "token 1: \"a\\0b\" against \"ab\""},
        {"\x1b[0m \xff", "\x1b[0m \xfe", kExact, 0, "token 2: \"\\xff\" against \"\\xfe\""},
        {"x\x1ay", "x\x1ay", kExact, 0, ""},
        // Numbers within eps, absolute or relative to the answer.
        {"1.5", "1.6", kFloat, 1e-6, "token 1: \"1.5\" against \"1.6\""},
        {"1.5", "1.6", kFloat, 0.1000001, ""},
        {"0.3333333", "0.33333333333", kFloat, 1e-6, ""},
        {"1000000.5", "1000000", kFloat, 1e-6, ""},
        {"1000002", "1000000", kFloat, 1e-6, "token 1: \"1000002\" against \"1000000\""},
        {"-0", "0", kFloat, 0, ""},
        {"1e3 .5 5.", "1000 0.5 5", kFloat, 0, ""},
        {"+2.5", "2.5", kFloat, 0, ""},
        {"1E-9", "0", kFloat, 1e-9, ""},
        // Not numbers, so only equal text passes.
        {"+-1", "-1", kFloat, 1, "token 1: \"+-1\" against \"-1\""},
        {"inf", "inf", kFloat, 0, ""},
        {"inf", "1e308", kFloat, 1e308, "token 1: \"inf\" against \"1e308\""},
        {"nan", "nan", kFloat, 1, ""},
        {"nan", "0", kFloat, 1, "token 1: \"nan\" against \"0\""},
        {"0x10", "16", kFloat, 0, "token 1: \"0x10\" against \"16\""},
        {"1,5", "1.5", kFloat, 1, "token 1: \"1,5\" against \"1.5\""},
        {"1.5x", "1.5", kFloat, 1, "token 1: \"1.5x\" against \"1.5\""},
        {"abc 2.0", "abc 2", kFloat, 1e-9, ""},
        {"abc 2.0", "abd 2", kFloat, 1e-9, "token 1: \"abc\" against \"abd\""},
        {"1 2", "1", kFloat, 100, "token 2: \"2\" against end of output"},
    };
}

// Each case rewrites the same two file names, so every comparison sees only that case's bytes, and
// index labels a failing row by its place in the table.
TEST(CompareTokens, GivesTheVerdictAndFirstDifferenceOfEveryCase) {
    test::TTempDir dir;
    int index = 0;
    for (const TTokenCase& c : Cases()) {
        test::WriteFile(dir / "out", c.output);
        test::WriteFile(dir / "ans", c.answer);
        TTokenVerdict verdict = CompareTokens(dir / "out", dir / "ans", c.mode, c.eps);
        // Checking same against the expectation and the message separately makes a passing verdict
        // that carries a message fail as well.
        EXPECT_EQ(verdict.same, c.difference.empty()) << "case " << index;
        EXPECT_EQ(verdict.firstDifference, c.difference) << "case " << index;
        ++index;
    }
}

// Each shown token is cut to 80 characters inside its quotes, 77 letters plus "...". Token 2
// differs only at its 200th byte, past the cut, so both sides show the same cut text.
TEST(CompareTokens, CutsLongTokensInTheMessage) {
    test::TTempDir dir;
    test::WriteFile(dir / "out", "1 " + std::string(200, 'a'));
    test::WriteFile(dir / "ans", "1 " + std::string(199, 'a') + "b");
    TTokenVerdict verdict = CompareTokens(dir / "out", dir / "ans", kExact, 0);
    const std::string shown = "\"" + std::string(77, 'a') + "...\"";
    EXPECT_FALSE(verdict.same);
    EXPECT_EQ(verdict.firstDifference, "token 2: " + shown + " against " + shown);

    // Escapes count toward the 80 characters and are never split.
    test::WriteFile(dir / "out", std::string(40, '\x01'));
    // Each byte 0x01 shows as four characters. Twenty of them make 80 and fit whole. Forty are cut
    // to 19 escapes plus the dots (76 + 3 = 79), because a 20th escape with the dots would make
    // 83.
    test::WriteFile(dir / "ans", std::string(20, '\x01'));
    verdict = CompareTokens(dir / "out", dir / "ans", kExact, 0);
    std::string cut, whole;
    for (int i = 0; i < 19; ++i) cut += "\\x01";
    for (int i = 0; i < 20; ++i) whole += "\\x01";
    EXPECT_EQ(verdict.firstDifference, "token 1: \"" + cut + "...\" against \"" + whole + "\"");
}

TEST(CompareTokens, ComparesTokensLongerThanAPieceInFull) {
    test::TTempDir dir;
    // The token is 3 MiB plus 5 bytes, so it spans more than one piece. The different whitespace
    // before "end" in the two files only separates tokens.
    const std::string longToken(3 * 1024 * 1024 + 5, 'z');
    test::WriteFile(dir / "out", longToken + " end");
    test::WriteFile(dir / "ans", longToken + "\nend\n");
    EXPECT_TRUE(CompareTokens(dir / "out", dir / "ans", kExact, 0).same);

    std::string changed = longToken;
    // The changed byte sits past the 2 MiB mark, deep in the token. Float mode with eps 1 still
    // fails, because a run of letters is not a number.
    changed[2 * 1024 * 1024 + 17] = 'y';
    test::WriteFile(dir / "ans", changed + " end");
    EXPECT_FALSE(CompareTokens(dir / "out", dir / "ans", kFloat, 1).same);
    // One byte longer, exactly at a piece boundary or not.
    for (std::size_t length : {std::size_t{1024 * 1024}, longToken.size()}) {
        test::WriteFile(dir / "out", std::string(length, 'z'));
        test::WriteFile(dir / "ans", std::string(length + 1, 'z'));
        EXPECT_FALSE(CompareTokens(dir / "out", dir / "ans", kExact, 0).same) << length;
        EXPECT_FALSE(CompareTokens(dir / "ans", dir / "out", kExact, 0).same) << length;
    }
}

TEST(CompareTokens, SplitsTokensAcrossReadBuffersCorrectly) {
    test::TTempDir dir;
    std::string output, answer;
    // Forty thousand multiples of 7 give tokens of varying length. The output breaks lines with
    // CRLF every third token and the answer with a newline every fifth, so buffer ends and
    // whitespace never line up.
    for (int i = 0; i < 40000; ++i) {
        output += std::to_string(i * 7) + (i % 3 ? " " : "\r\n");
        answer += std::to_string(i * 7) + ".0" + (i % 5 ? "\t" : "\n");
    }
    test::WriteFile(dir / "out", output);
    test::WriteFile(dir / "ans", answer);
    // Float mode with eps 0 accepts every "n" against "n.0", while Exact mode stops at the very
    // first token.
    EXPECT_TRUE(CompareTokens(dir / "out", dir / "ans", kFloat, 0).same);
    TTokenVerdict exact = CompareTokens(dir / "out", dir / "ans", kExact, 0);
    EXPECT_EQ(exact.firstDifference, "token 1: \"0\" against \"0.0\"");
}

TEST(CompareTokens, AFileThatCannotBeReadIsNeverTheSame) {
    test::TTempDir dir;
    test::WriteFile(dir / "empty", "");
    // The first argument is the contestant's output and the second the standard output, as the two
    // messages show. A missing file gives its message even when the other side is empty.
    TTokenVerdict missing = CompareTokens(dir / "missing", dir / "empty", kExact, 0);
    EXPECT_FALSE(missing.same);
    EXPECT_EQ(missing.firstDifference, "the contestant's output cannot be read");
    EXPECT_EQ(CompareTokens(dir / "empty", dir / "missing", kFloat, 1).firstDifference,
              "the standard output cannot be read");
    // A directory opens but cannot be read; that must not pass for an empty output.
    TTokenVerdict directory = CompareTokens(dir / "empty", dir.Path(), kExact, 0);
    EXPECT_FALSE(directory.same);
    EXPECT_EQ(directory.firstDifference, "the standard output cannot be read");
    // The same holds when the directory stands as the contestant's output.
    EXPECT_FALSE(CompareTokens(dir.Path(), dir / "empty", kExact, 0).same);
}

}  // namespace
}  // namespace tavro
