/*
 * Tests the report that says where a contestant's output first differs from the standard output,
 * and ties that report to the byte comparison. The fixture writes the two texts to files in a
 * temporary folder and calls either ExplainDifference, which returns the place followed by each
 * side's shown line, or CompareOutputs, which returns the verdict. Tables pin down columns,
 * escapes and how a long line is cut around the place. The last test feeds a fixed table and a
 * thousand seeded random pairs, each in both orders, and demands an empty report exactly when the
 * verdict is same.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/compare/difference_explainer.h"
#include "engine/compare/output_compare.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using TLines = std::vector<std::string>;

class ExplainDifferenceTest : public ::testing::Test {
protected:
    // Each call overwrites the same two files, so one test can run many cases in a row.
    TLines Explain(const std::string& contestant, const std::string& standard, bool ignoreSpace) {
        test::WriteFile(output_, contestant);
        test::WriteFile(standard_, standard);
        return ExplainDifference(ignoreSpace, output_, standard_);
    }
    bool Same(const std::string& contestant, const std::string& standard, bool ignoreSpace) {
        test::WriteFile(output_, contestant);
        test::WriteFile(standard_, standard);
        return CompareOutputs(ignoreSpace, output_, standard_);
    }

    test::TTempDir dir_;
    // These paths are built from dir_ when the fixture is made, which works because dir_ is
    // declared above them and members are initialised in declaration order.
    const std::string output_ = dir_ / "Output.txt", standard_ = dir_ / "StdOutput.txt";
};

TLines Lines(const std::string& contestantAt, const std::string& standardAt, const std::string& contestant,
             const std::string& standard) {
    // "Contestant: " and "Standard:   " are both twelve characters wide, so the two shown texts
    // start in the same column and Shown can strip the label by offset.
    return {"First difference: " + contestantAt + " of the contestant's output, " + standardAt +
                " of the standard output.\n",
            "Contestant: " + contestant + "\n", "Standard:   " + standard + "\n"};
}

struct TExplainCase {
    std::string contestant, standard;
    bool ignoreSpace;
    TLines lines;
};

TEST_F(ExplainDifferenceTest, NamesThePlaceAndShowsBothLines) {
    // Worked from the rows: with spaces ignored, "1  2 3" against "1 2 4" differs at the 3, column
    // 6 in the contestant but column 5 in the standard; a leading space is never skipped, so " 5"
    // differs from "5" at column 1; a Ctrl-Z ends an output, so ab, Ctrl-Z, cd shows as ab<end of
    // output> against abc.
    const std::vector<TExplainCase> cases = {
        {"1\n2\n3 4 5\n", "1\n2\n3 4 6\n", false, Lines("line 3, column 5", "line 3, column 5", "3 4 5", "3 4 6")},
        // CR bytes are not delivered, so they take no column.
        {"a\r\nb\rc\r\n", "a\nbd\n", false, Lines("line 2, column 2", "line 2, column 2", "bc", "bd")},
        // Skipped spaces still count, since that is where the byte stands in the file.
        {"1  2 3", "1 2 4", true, Lines("line 1, column 6", "line 1, column 5", "1  2 3", "1 2 4")},
        {" 5", "5", true, Lines("line 1, column 1", "line 1, column 1", " 5", "5")},
        {"12  ", "12\n", true, Lines("line 1, column 5", "line 1, column 3", "12  <end of output>", "12")},
        {"1 2", "12", false, Lines("line 1, column 2", "line 1, column 2", "1 2", "12")},
        // One output ends where the other goes on.
        {"5\n", "5", false, Lines("line 1, column 2", "line 1, column 2", "5", "5<end of output>")},
        {"", "x", true, Lines("line 1, column 1", "line 1, column 1", "<end of output>", "x")},
        {"a\n", "a\nb", false, Lines("line 2, column 1", "line 2, column 1", "<end of output>", "b")},
        {"ab\x1a"
         "cd",
         "abc", false, Lines("line 1, column 3", "line 1, column 3", "ab<end of output>", "abc")},
        // Control bytes and bytes above 127 are made visible.
        {std::string("a\tb\0c\x01\x7f\xff", 8), std::string("a\tb\0c\x01\x7f\xfe", 8), false,
         Lines("line 1, column 8", "line 1, column 8", "a\\tb\\0c\\x01\\x7f\\xff", "a\\tb\\0c\\x01\\x7f\\xfe")},
        {"x\n\n\ny", "x\n\n\nz\nmore", false, Lines("line 4, column 1", "line 4, column 1", "y", "z")},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TExplainCase& c = cases[i];
        EXPECT_EQ(Explain(c.contestant, c.standard, c.ignoreSpace), c.lines) << "case " << i;
    }
}

TEST_F(ExplainDifferenceTest, CutsALongLineFromItsStartWhenThePlaceFitsThere) {
    const std::string tail(150, 'a');
    TLines lines = Explain(std::string(49, 'a') + "X" + tail, std::string(49, 'a') + "Y" + tail, false);
    ASSERT_EQ(lines.size(), 3u);
    // 49 a's, the X and 27 more a's make 77 bytes, and the dots bring the shown text to 80; column
    // 50 fits in that width, so the line is shown from its start.
    EXPECT_EQ(lines[1], "Contestant: " + std::string(49, 'a') + "X" + std::string(27, 'a') + "...\n");
    EXPECT_EQ(lines[2], "Standard:   " + std::string(49, 'a') + "Y" + std::string(27, 'a') + "...\n");
}

// The shown text of a report line, without its label and line feed.
std::string Shown(const std::string& line) { return line.substr(12, line.size() - 13); }

TEST_F(ExplainDifferenceTest, ShowsAWindowAroundAPlaceBeyondColumn80) {
    // No stretch of this line repeats, so a window can be found in it.
    std::string line;
    // The line is the decimal numbers from 0 upward, each followed by a comma, cut to exactly 1000
    // bytes.
    for (int i = 0; line.size() < 1000; ++i) line += std::to_string(i) + ",";
    line.resize(1000);
    // Byte 80 is the first past column 80, and 998 is one before the last byte, so its window has
    // to reach the line's end.
    for (std::size_t at : {std::size_t{80}, std::size_t{150}, std::size_t{161}, std::size_t{500}, std::size_t{998}}) {
        std::string changed = line;
        changed[at] = '#';
        TLines lines = Explain("top\n" + changed + "\nnext", "top\n" + line + "\nnext", false);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "First difference: line 2, column " + std::to_string(at + 1) +
                                " of the contestant's output, line 2, column " + std::to_string(at + 1) +
                                " of the standard output.\n");
        for (int side = 1; side <= 2; ++side) {
            const std::string shown = Shown(lines[side]), &source = side == 1 ? changed : line;
            ASSERT_LE(shown.size(), 80u) << at;
            ASSERT_TRUE(shown.starts_with("...")) << shown;
            bool cutAfter = shown.ends_with("...");
            // The window is the shown text without its leading dots and, when it is cut after as
            // well, without the trailing ones.
            std::string window = shown.substr(3, shown.size() - (cutAfter ? 6 : 3));
            std::size_t start = source.find(window);
            ASSERT_NE(start, std::string::npos) << shown;
            // The place has context on both sides unless the line ends there.
            EXPECT_GE(at, start + 20) << shown;
            EXPECT_LT(at, start + window.size()) << shown;
            EXPECT_EQ(cutAfter, start + window.size() < source.size()) << shown;
            // 80 columns less two sets of three dots leaves at least 74 bytes of the line.
            EXPECT_GE(window.size(), 74u) << shown;
        }
    }
}

TEST_F(ExplainDifferenceTest, ShowsTheEndOfALongLineWhereAnOutputEnded) {
    const std::string line(300, 'a');
    TLines lines = Explain(line, line + "b", false);
    // The contestant side fills 80 columns with the dots and its last 77 a's and gets the end
    // marker on top; the standard side fits 76 a's and the differing b into the same 80.
    EXPECT_EQ(lines, Lines("line 1, column 301", "line 1, column 301", "..." + std::string(77, 'a') + "<end of output>",
                           "..." + std::string(76, 'a') + "b"));
}

TEST_F(ExplainDifferenceTest, NeverSplitsAnEscapeWhenCutting) {
    const std::string tabs(100, '\t');
    // Each tab shows as two characters, a backslash and t, while the x at byte 59 shows as one, so
    // a cut in the wrong place would leave half an escape at an edge.
    TLines lines = Explain(tabs.substr(0, 59) + "x" + tabs, tabs.substr(0, 59) + "y" + tabs, false);
    ASSERT_EQ(lines.size(), 3u);
    std::string shown = Shown(lines[1]);
    EXPECT_LE(shown.size(), 80u);
    ASSERT_TRUE(shown.starts_with("...") && shown.ends_with("...")) << shown;
    std::string inner = shown.substr(3, shown.size() - 6);
    std::size_t x = inner.find('x');
    ASSERT_NE(x, std::string::npos);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (i == x) continue;
        // Before the x the even positions hold backslashes; after it every position is shifted by
        // one, since the x takes a single column.
        EXPECT_EQ(inner[i], (i < x ? i : i - 1) % 2 == 0 ? '\\' : 't') << shown;
    }
}

TEST_F(ExplainDifferenceTest, SaysWhichOutputCannotBeRead) {
    test::WriteFile(standard_, "42\nmore\n");
    EXPECT_EQ(ExplainDifference(false, dir_ / "missing", standard_),
              (TLines{"First difference: the contestant's output cannot be read.\n", "Contestant: <cannot be read>\n",
                      "Standard:   42\n"}));
    // The same file is read here as the contestant's, so the readable side still shows its first
    // line, 42, alone.
    EXPECT_EQ(ExplainDifference(true, standard_, dir_ / "missing"),
              (TLines{"First difference: the standard output cannot be read.\n", "Contestant: 42\n",
                      "Standard:   <cannot be read>\n"}));
    EXPECT_EQ(ExplainDifference(false, dir_ / "missing", dir_ / "missing2"),
              (TLines{"First difference: neither output can be read.\n", "Contestant: <cannot be read>\n",
                      "Standard:   <cannot be read>\n"}));
    // A directory opens but its reading fails: that is no empty output.
    test::WriteFile(standard_, "");
    // The empty standard output is readable, so its side shows the end marker and not the
    // unreadable one.
    EXPECT_EQ(ExplainDifference(false, dir_.Path(), standard_),
              (TLines{"First difference: the contestant's output cannot be read.\n", "Contestant: <cannot be read>\n",
                      "Standard:   <end of output>\n"}));
}

// Cases of the byte comparison, written as the bytes of the two files.
struct TPair {
    // No verdict is stored: the test takes it from CompareOutputs and checks the report against
    // it.
    std::string contestant, standard;
    bool ignoreSpace;
};

std::vector<TPair> CompareTable() {
    const std::string SP = " ", TAB = "\t", LF = "\n", CR = "\r", Z = "\x1a", NUL = std::string(1, '\0'), FF = "\xff";
    return {
        {"", "", false},
        {"", "", true},
        {"5" + LF, "5", false},
        {"5" + CR + LF, "5" + LF, false},
        {"5" + CR, "5", false},
        {"a" + CR + "b", "ab", false},
        {CR + CR, "", false},
        {LF + CR, LF, false},
        {LF, "", true},
        {"5" + LF + Z + "xyz", "5" + LF, false},
        {Z, "", false},
        {"5" + CR + Z + "7", "5", false},
        {Z + "5", "5", false},
        {"1" + SP + "2", "12", false},
        {"1" + SP + "2", "12", true},
        {"1" + SP + SP + "2", "1" + SP + "2", false},
        {"1" + SP + SP + "2", "1" + SP + "2", true},
        {SP + "5", "5", true},
        {"5", SP + "5", true},
        {SP + SP + "5", SP + "5", true},
        {"12" + SP + SP, "12", true},
        {"12" + TAB, "12", true},
        {"1" + SP + LF + "2", "1" + LF + "2", true},
        {"1" + SP + CR + LF + "2", "1" + LF + "2", true},
        {SP + SP + SP, "", true},
        {SP + SP + SP, SP + SP, true},
        {"x" + FF, "x", false},
        {"x", "x" + FF + "yyy", false},
        {FF, FF, false},
        {NUL, "", false},
        {"a" + NUL + "b", "a" + NUL + "b", false},
        {"ab", "AB", false},
        {std::string(511, 'x') + CR + Z + "more", std::string(511, 'x'), false},
        {std::string(511, 'x') + CR + LF + "abc", std::string(511, 'x') + LF + "abc", false},
        {std::string(600, '\r') + "k", "k", false},
        {std::string(513, ' ') + "k", " k", true},
        {std::string(700, 'a') + " b", std::string(700, 'a') + "b", true},
        {std::string(700, 'a') + " b", std::string(700, 'a') + "c", true},
        {std::string(1000, 'q'), std::string(999, 'q'), false},
    };
}

// Small outputs from few bytes, the second often a near copy of the first so
// that "same" comes up as well as "different".
std::vector<TPair> RandomPairs() {
    // Nine bytes to draw from: a, b, a space listed twice so spaces come up more often, LF, CR,
    // tab, Ctrl-Z, and a NUL added on its own.
    const std::string alphabet = std::string("ab  \n\r\t\x1a", 8) + std::string(1, '\0');
    // A fixed seed gives the same pairs on every run, so a failure repeats.
    std::mt19937 random(20240613);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::vector<TPair> pairs;
    for (int i = 0; i < 1000; ++i) {
        std::string a;
        for (std::size_t n = pick(9); n > 0; --n) a += alphabet[pick(alphabet.size())];
        std::string b = a;
        for (std::size_t edits = pick(3); edits > 0; --edits) {
            std::size_t at = pick(b.size() + 1);
            const char* insert[] = {" ", "\r", "\x1a", "a"};
            // Up to two edits, each deleting a byte or inserting a space, CR, Ctrl-Z or a; at the
            // end of the string only an insert is possible.
            if (pick(2) == 0 && at < b.size()) b.erase(at, 1);
            else b.insert(at, insert[pick(4)]);
        }
        pairs.push_back({a, b, pick(2) == 0});
    }
    return pairs;
}

TEST_F(ExplainDifferenceTest, IsEmptyExactlyWhenCompareOutputsSaysSame) {
    std::vector<TPair> pairs = CompareTable();
    for (const TPair& p : RandomPairs()) pairs.push_back(p);
    int same = 0, different = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Each pair also runs with the files swapped, since the report names sides and the two
        // answers must still agree.
        for (bool swapped : {false, true}) {
            const std::string& a = swapped ? pairs[i].standard : pairs[i].contestant;
            const std::string& b = swapped ? pairs[i].contestant : pairs[i].standard;
            bool verdict = Same(a, b, pairs[i].ignoreSpace);
            TLines lines = Explain(a, b, pairs[i].ignoreSpace);
            ASSERT_EQ(lines.empty(), verdict) << "pair " << i << " swapped " << swapped;
            if (!verdict) {
                ASSERT_EQ(lines.size(), 3u);
                EXPECT_TRUE(lines[0].starts_with("First difference: line ")) << lines[0];
                for (const std::string& line : lines) EXPECT_TRUE(line.ends_with("\n")) << "pair " << i;
            }
            ++(verdict ? same : different);
        }
    }
    // The random pairs must exercise both answers, or the check proves little.
    EXPECT_GT(same, 300);
    EXPECT_GT(different, 300);
}

}  // namespace
}  // namespace tavro
