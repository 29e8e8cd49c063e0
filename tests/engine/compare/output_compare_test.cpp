#include <gtest/gtest.h>

#include <random>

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

const std::string SP = " ", TAB = "\t", LF = "\n", CR = "\r", Z = "\x1a", NUL = std::string(1, '\0'),
                  FF = "\xff";

std::vector<TCompareCase> Cases() {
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

class CompareOutputsTable : public ::testing::TestWithParam<std::size_t> {};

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

INSTANTIATE_TEST_SUITE_P(BufferSizes, CompareOutputsTable,
                         ::testing::Values(std::size_t{1}, std::size_t{7}, std::size_t{512}, kDefaultCompareBufferSize));

// The verdict straight from its definition, for outputs too long to list.
bool SameByDefinition(const std::string& a, const std::string& b, bool ignoreSpace) {
    auto delivered = [ignoreSpace](const std::string& file) {
        std::string out;
        for (char c : file) {
            if (c == '\x1a') break;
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
        const int tokens = 200 + pick(3000);
        for (int t = 0; t < tokens; ++t) {
            std::string token = std::to_string(rng() % 100000);
            std::string gap = std::string(1 + pick(2), ' ');
            a += token + gap;
            b += token + (pick(40) == 0 ? std::string(1 + pick(3), ' ') : gap);
            if (pick(25) == 0) {
                a += pick(2) ? "\r\n" : "\n";
                b += "\n";
            }
        }
        if (trial % 3 == 0) b[static_cast<std::size_t>(pick(static_cast<int>(b.size())))] ^= 1;
        test::WriteFile(output, a);
        test::WriteFile(standard, b);
        for (bool ignoreSpace : {false, true}) {
            const bool expected = SameByDefinition(a, b, ignoreSpace);
            for (std::size_t size : {std::size_t{7}, std::size_t{512}, kDefaultCompareBufferSize})
                EXPECT_EQ(CompareOutputs(ignoreSpace, output, standard, size), expected)
                    << "trial " << trial << ", ignore space " << ignoreSpace << ", buffer " << size;
        }
    }
}

TEST(CompareOutputs, AMissingFileIsNeverTheSame) {
    test::TTempDir dir;
    test::WriteFile(dir / "StdOutput.txt", "");
    EXPECT_FALSE(CompareOutputs(false, dir / "Output.txt", dir / "StdOutput.txt"));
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
    test::WriteFile(dir / "f", std::string("a\r\r\nb\0\xff\r", 8) + "\x1a" + "tail");
    TOutputReader reader(2);
    ASSERT_TRUE(reader.Open(dir / "f"));
    std::vector<int> got;
    for (int b; (b = reader.Next()) != TOutputReader::kEnd;) got.push_back(b);
    EXPECT_EQ(got, (std::vector<int>{'a', '\n', 'b', 0, 255}));
    EXPECT_EQ(reader.Next(), TOutputReader::kEnd);
    reader.Close();
    EXPECT_FALSE(reader.Open(dir / "missing"));
}

}  // namespace
}  // namespace tavro
