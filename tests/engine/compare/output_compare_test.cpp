/*
 * Tests CompareOutputs, which decides whether a contestant's output file and the standard output
 * file hold the same text, and TOutputReader, which delivers a file's bytes under that text rule.
 * The rule, as SameByDefinition spells it out: CR bytes are dropped, a Ctrl-Z ends the output, and
 * with spaces ignored each space after the first delivered byte is skipped. Every table case runs
 * under each read plan from Plans and with the two files in both orders; edge cases put CR LF,
 * Ctrl-Z, space runs and differences right at block and view boundaries. Seeded random long
 * outputs are checked against SameByDefinition.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

#include "engine/compare/output_compare.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

struct TCompareCase {
    std::string contestant;
    std::string standard;
    bool ignoreSpace;
    bool same;
};

std::string Bytes(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) out += p;
    return out;
}

// Names for single bytes: Z is Ctrl-Z, which ends an output, and FF is byte 255; NUL is built from
// a count because a std::string made from a literal would stop at the NUL.
const std::string SP = " ", TAB = "\t", LF = "\n", CR = "\r", Z = "\x1a", NUL = std::string(1, '\0'), FF = "\xff";

std::vector<TCompareCase> Cases() {
    // Worked from the rows: with spaces ignored, a leading space still counts, so " 5" differs
    // from "5", yet two leading spaces match one; a tab is never skipped; three spaces against an
    // empty file differ because the first is kept, while against two spaces they match.
    std::vector<TCompareCase> cases = {
        {"", "", false, true},
        {"", "", true, true},
        {Bytes({"5", LF}), "5", false, false},
        {"5", Bytes({"5", LF}), false, false},
        {Bytes({"5", CR, LF}), Bytes({"5", LF}), false, true},
        {Bytes({"5", CR}), "5", false, true},
        {Bytes({"a", CR, "b"}), "ab", false, true},
        {Bytes({CR, CR}), "", false, true},
        {Bytes({LF, CR}), LF, false, true},
        {LF, "", false, false},
        {LF, "", true, false},
        {Bytes({"5", LF, Z, "xyz"}), Bytes({"5", LF}), false, true},
        {Z, "", false, true},
        {Bytes({"5", CR, Z, "7"}), "5", false, true},
        {Bytes({Z, "5"}), "5", false, false},
        {Bytes({"1", SP, "2"}), "12", false, false},
        {Bytes({"1", SP, "2"}), "12", true, true},
        {Bytes({"1", SP, SP, "2"}), Bytes({"1", SP, "2"}), false, false},
        {Bytes({"1", SP, SP, "2"}), Bytes({"1", SP, "2"}), true, true},
        {Bytes({SP, "5"}), "5", true, false},
        {"5", Bytes({SP, "5"}), true, false},
        {Bytes({SP, SP, "5"}), Bytes({SP, "5"}), true, true},
        {Bytes({"12", SP, SP}), "12", true, true},
        {Bytes({"12", TAB}), "12", true, false},
        {Bytes({"1", SP, LF, "2"}), Bytes({"1", LF, "2"}), true, true},
        {Bytes({"1", SP, CR, LF, "2"}), Bytes({"1", LF, "2"}), true, true},
        {Bytes({SP, SP, SP}), "", true, false},
        {Bytes({SP, SP, SP}), Bytes({SP, SP}), true, true},
        {Bytes({"x", FF}), "x", false, false},
        {"x", Bytes({"x", FF, "yyy"}), false, false},
        {FF, FF, false, true},
        {NUL, "", false, false},
        {Bytes({"a", NUL, "b"}), Bytes({"a", NUL, "b"}), false, true},
        {"ab", "AB", false, false},
        // Where the buffer loads split the file must not matter.
        {std::string(511, 'x') + CR + Z + "more", std::string(511, 'x'), false, true},
        {std::string(511, 'x') + CR + LF + "abc", std::string(511, 'x') + LF + "abc", false, true},
        {std::string(600, '\r') + "k", "k", false, true},
        {std::string(600, '\r') + "k", "j", false, false},
        {std::string(513, ' ') + "k", " k", true, true},
        {std::string(700, 'a') + " b", std::string(700, 'a') + "b", true, true},
        {std::string(700, 'a') + " b", std::string(700, 'a') + "c", true, false},
        {std::string(1000, 'q'), std::string(999, 'q'), false, false},
    };
    return cases;
}

// Every way of reading: through buffers of several sizes, and mapped with
// blocks and views small enough for the cases to cross their edges.
std::vector<TReadPlan> Plans() {
    // Read plans come first, four buffer sizes with a zero mapFrom; the one- and seven-byte
    // buffers put a buffer edge at every byte or every few bytes of the short cases.
    const std::size_t grain = platform::MapGranularity();
    std::vector<TReadPlan> plans;
    for (std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{512}, kDefaultCompareBufferSize})
        plans.push_back(TReadPlan{size, 0, grain});
    // A nonzero mapFrom marks the plan as Mapped in PlanName; the map granularity passed with it
    // keeps views small enough for the edge cases to reach their edges.
    plans.push_back(TReadPlan{7, 1, grain});
    plans.push_back(TReadPlan{512, 1, grain});
    plans.push_back(TReadPlan{kDefaultCompareBufferSize, 1, grain});
    return plans;
}

std::string PlanName(const ::testing::TestParamInfo<TReadPlan>& info) {
    return (info.param.mapFrom ? "Mapped" : "Read") + std::to_string(info.param.blockSize);
}

class CompareOutputsTable : public ::testing::TestWithParam<TReadPlan> {};

TEST_P(CompareOutputsTable, GivesTheVerdictOfEveryCase) {
    test::TTempDir dir;
    const std::string output = dir / "Output.txt", standard = dir / "StdOutput.txt";
    int index = 0;
    for (const TCompareCase& c : Cases()) {
        test::WriteFile(output, c.contestant);
        test::WriteFile(standard, c.standard);
        EXPECT_EQ(CompareOutputs(c.ignoreSpace, output, standard, GetParam()), c.same)
            << "case " << index << ", ignore space " << c.ignoreSpace;
        // Swapping the files never changes the verdict.
        EXPECT_EQ(CompareOutputs(c.ignoreSpace, standard, output, GetParam()), c.same) << "swapped case " << index;
        ++index;
    }
}

// Where a block or a view ends (the edge) meets a CR LF, a Ctrl-Z, a run of
// CRs or spaces, or a difference: each case is built around the edge.
std::vector<TCompareCase> EdgeCases(std::size_t edge) {
    auto x = [](std::size_t n) { return std::string(n, 'x'); };
    // flipped makes n x's with a y at index at, a difference placed relative to the edge.
    auto flipped = [&x](std::size_t n, std::size_t at) {
        std::string s = x(n);
        s[at] = 'y';
        return s;
    };
    const std::size_t e = edge;
    // Worked for edge 7: the first row has six x's, so its CR is byte 6 and its LF byte 7, one on
    // each side of the edge; the flipped rows are 21 bytes with the y at byte 6, 7 or 8.
    return {
        {x(e - 1) + CR + LF + "abc", x(e - 1) + LF + "abc", false, true},
        {x(e - 1) + CR + Z + "more", x(e - 1), false, true},
        {x(e) + CR + LF, x(e) + LF, false, true},
        {x(e) + Z + "junk", x(e), false, true},
        {x(e) + Z + "junk", x(e) + "j", false, false},
        {x(e - 1) + Z + x(e), x(e - 1), true, true},
        {x(e - 2) + CR + CR + CR + CR + "k", x(e - 2) + "k", false, true},
        {x(e - 1) + SP + SP + SP + "y", x(e - 1) + "y", true, true},
        {x(e - 1) + SP + SP + SP + "y", x(e - 1) + "y", false, false},
        {x(e - 1) + SP + SP + SP + "y", x(e - 1) + "z", true, false},
        {x(e), x(e + 1), false, false},
        {x(e), x(e + 1), true, false},
        {x(e - 1), x(e), false, false},
        {flipped(3 * e, e - 1), x(3 * e), false, false},
        {flipped(3 * e, e), x(3 * e), false, false},
        {flipped(3 * e, e + 1), x(3 * e), true, false},
        {x(3 * e), x(3 * e), false, true},
    };
}

TEST_P(CompareOutputsTable, GivesTheVerdictWhereBlocksAndViewsEnd) {
    test::TTempDir dir;
    const std::string output = dir / "Output.txt", standard = dir / "StdOutput.txt";
    const TReadPlan& plan = GetParam();
    const std::size_t grain = platform::MapGranularity();
    // Edges are the block size, at least 3, and twice it, plus one and two granules when the plan
    // maps; a one-byte buffer gives 3 and 2, and the 2 is skipped by the check below.
    std::vector<std::size_t> edges = {std::max<std::size_t>(plan.blockSize, 3), 2 * plan.blockSize};
    if (plan.mapFrom) edges.insert(edges.end(), {grain, 2 * grain});
    for (std::size_t edge : edges) {
        if (edge < 3) continue;
        int index = 0;
        for (const TCompareCase& c : EdgeCases(edge)) {
            SCOPED_TRACE("edge " + std::to_string(edge) + ", case " + std::to_string(index++));
            test::WriteFile(output, c.contestant);
            test::WriteFile(standard, c.standard);
            EXPECT_EQ(CompareOutputs(c.ignoreSpace, output, standard, plan), c.same);
            EXPECT_EQ(CompareOutputs(c.ignoreSpace, standard, output, plan), c.same) << "swapped";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plans, CompareOutputsTable, ::testing::ValuesIn(Plans()), PlanName);

// The verdict straight from its definition, for outputs too long to list.
bool SameByDefinition(const std::string& a, const std::string& b, bool ignoreSpace) {
    auto delivered = [ignoreSpace](const std::string& file) {
        std::string out;
        for (char c : file) {
            if (c == '\x1a') break;
            // The !out.empty() test keeps a space that would be the first delivered byte, which is
            // why " 5" and "5" differ even with spaces ignored.
            if (c == '\r' || (ignoreSpace && c == ' ' && !out.empty())) continue;
            out += c;
        }
        return out;
    };
    return delivered(a) == delivered(b);
}

TEST(CompareOutputs, LongOutputsAgreeWithTheDefinition) {
    test::TTempDir dir;
    const std::string output = dir / "Output.txt", standard = dir / "StdOutput.txt";
    std::mt19937 rng(2024);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int trial = 0; trial < 60; ++trial) {
        // Long runs of equal text where the spacing sometimes differs and a
        // byte sometimes changes far from the start.
        std::string a, b;
        // 200 to 3199 tokens per trial, each a number below 100000 followed by one or two spaces.
        const int tokens = 200 + pick(3000);
        for (int t = 0; t < tokens; ++t) {
            std::string token = std::to_string(rng() % 100000);
            std::string gap = std::string(1 + pick(2), ' ');
            a += token + gap;
            // About one gap in 40 gets a different width in b, which can only change the verdict
            // when spaces are not ignored.
            b += token + (pick(40) == 0 ? std::string(1 + pick(3), ' ') : gap);
            if (pick(25) == 0) {
                // a breaks lines with CR LF or LF where b always has LF, a difference the CR rule
                // erases.
                a += pick(2) ? "\r\n" : "\n";
                b += "\n";
            }
        }
        // Every third trial flips the low bit of one byte of b; the expected verdict still comes
        // from SameByDefinition, not from an assumption.
        if (trial % 3 == 0) b[static_cast<std::size_t>(pick(static_cast<int>(b.size())))] ^= 1;
        test::WriteFile(output, a);
        test::WriteFile(standard, b);
        for (bool ignoreSpace : {false, true}) {
            const bool expected = SameByDefinition(a, b, ignoreSpace);
            for (const TReadPlan& plan : Plans()) {
                if (plan.blockSize == 1) continue;
                EXPECT_EQ(CompareOutputs(ignoreSpace, output, standard, plan), expected)
                    << "trial " << trial << ", ignore space " << ignoreSpace << ", block " << plan.blockSize
                    << (plan.mapFrom ? ", mapped" : ", read");
            }
        }
    }
}

// Outputs many views long: a last byte changed, a CR LF copy, and a Ctrl-Z
// that cuts one short, mapped as big files are when mapping is chosen.
TEST(CompareOutputs, BigFilesAreMappedAndGiveTheSameVerdicts) {
    test::TTempDir dir;
    const std::string a = dir / "a", b = dir / "b";
    // A default plan with mapFrom set to 1 MiB; the text grows until it covers at least three
    // views.
    TReadPlan plan;
    plan.mapFrom = 1024 * 1024;
    std::string lf, crlf;
    for (std::uint64_t line = 0; lf.size() < 3 * plan.viewSize; ++line) {
        std::string text = std::to_string(line * 7919) + " " + std::to_string(line);
        lf += text + "\n";
        crlf += text + "\r\n";
    }
    test::WriteFile(a, lf);
    test::WriteFile(b, crlf);
    EXPECT_TRUE(CompareOutputs(false, a, b, plan));
    std::string changed = lf;
    // size - 2 is the last byte before the final LF, so the change is a difference at the far end,
    // tried under both space settings.
    changed[changed.size() - 2] ^= 1;
    test::WriteFile(b, changed);
    EXPECT_FALSE(CompareOutputs(false, a, b, plan));
    EXPECT_FALSE(CompareOutputs(true, a, b, plan));
    // The Ctrl-Z takes the place of the final LF, so b ends one byte short and differs.
    test::WriteFile(b, lf.substr(0, lf.size() - 1) + "\x1a");
    EXPECT_FALSE(CompareOutputs(false, a, b, plan));
    // Here the Ctrl-Z comes after the whole text, so what follows it is ignored and the files
    // match.
    test::WriteFile(b, lf + "\x1a" + "after the end");
    EXPECT_TRUE(CompareOutputs(false, a, b, plan));
}

// Bytes written after the reader looked at the size still belong to the output.
TEST(TOutputReader, MappedReadsWhatGrewAfterOpening) {
    test::TTempDir dir;
    const std::size_t grain = platform::MapGranularity();
    test::WriteFile(dir / "f", std::string(grain + 1, 'a'));
    TOutputReader reader(TReadPlan{7, 1, grain});
    ASSERT_TRUE(reader.Open(dir / "f"));
    // The file is rewritten after Open with CR LF and b added, and the reader must deliver those
    // bytes too, with the CR dropped.
    test::WriteFile(dir / "f", std::string(grain + 1, 'a') + "\r\nb");
    std::string got;
    std::pair<TOutputReader*, std::string*> job{&reader, &got};
    ASSERT_TRUE(platform::ReadViews(
        [](void* context) {
            auto [from, into] = *static_cast<std::pair<TOutputReader*, std::string*>*>(context);
            for (int c; (c = from->Next()) != TOutputReader::kEnd;) into->push_back(static_cast<char>(c));
        },
        &job));
    EXPECT_EQ(got, std::string(grain + 1, 'a') + "\nb");
    EXPECT_FALSE(reader.Failed());
}

TEST(CompareOutputs, AMissingFileIsNeverTheSame) {
    test::TTempDir dir;
    test::WriteFile(dir / "StdOutput.txt", "");
    EXPECT_FALSE(CompareOutputs(false, dir / "Output.txt", dir / "StdOutput.txt"));
    // An empty standard output still differs from a missing file, in either position and under
    // both space settings.
    EXPECT_FALSE(CompareOutputs(true, dir / "StdOutput.txt", dir / "Output.txt"));
}

TEST(CompareOutputs, AnUnreadableFileIsNeverTheSame) {
    test::TTempDir dir;
    test::WriteFile(dir / "StdOutput.txt", "");
    // A directory opens but cannot be read.
    EXPECT_FALSE(CompareOutputs(false, dir.Path(), dir / "StdOutput.txt"));
}

TEST(TOutputReader, DeliversBytesUnderTheTextRule) {
    test::TTempDir dir;
    // The bytes are a, CR, CR, LF, b, NUL, 0xFF, CR, Ctrl-Z and tail: the CRs vanish, NUL and 0xFF
    // come out as 0 and 255, and the Ctrl-Z ends the text before tail.
    test::WriteFile(dir / "f", std::string("a\r\r\nb\0\xff\r", 8) + "\x1a" + "tail");
    TOutputReader reader(2);
    ASSERT_TRUE(reader.Open(dir / "f"));
    std::vector<int> got;
    for (int b; (b = reader.Next()) != TOutputReader::kEnd;) got.push_back(b);
    EXPECT_EQ(got, (std::vector<int>{'a', '\n', 'b', 0, 255}));
    EXPECT_EQ(reader.Next(), TOutputReader::kEnd);
    reader.Close();
    // After Close, Open on a missing file reports failure by returning false.
    EXPECT_FALSE(reader.Open(dir / "missing"));
}

}  // namespace
}  // namespace tavro
