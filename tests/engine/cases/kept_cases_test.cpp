#include "engine/cases/kept_cases.h"

#include <gtest/gtest.h>

#include "engine/platform/files.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

class KeptCasesTest : public ::testing::Test {
protected:
    // Keeps round `round` with an input and an output of the given bytes; its lines.
    std::string Keep(TKeptCases& kept, std::uint32_t round, const std::string& input, const std::string& output) {
        test::WriteFile(dir / "in", input);
        test::WriteFile(dir / "out", output);
        platform::TOpenResult in = platform::OpenForReading(dir / "in");
        platform::TOpenResult out = platform::OpenForReading(dir / "out");
        result = {};
        result.round = round;
        std::string lines;
        kept.Keep(
            {{&in.file, ".in"}, {&out.file, ".out"}}, [&](const std::string& text) { lines += text; }, result);
        return lines;
    }
    std::string Folder() const { return dir / "kept"; }

    test::TTempDir dir;
    TRoundResult result;
};

TEST_F(KeptCasesTest, TheSmallestInputsAreKeptUpToTheCapAndOnlyThisRunsCasesAreDropped) {
    ASSERT_EQ(platform::MakeDirectories(Folder()), "");
    // Another run's case under the name round 3 would take.
    test::WriteFile(Folder() + "/round-3.in", "theirs\n");
    TKeptCases kept(Folder(), 2, "--keep-max");
    EXPECT_EQ(Keep(kept, 1, "55555\n", "a\n"), "Kept: " + Folder() + "/round-1.in " + Folder() + "/round-1.out\n");
    EXPECT_EQ(Keep(kept, 3, "333\n", "b\n"), "Kept: " + Folder() + "/round-3-2.in " + Folder() + "/round-3-2.out\n");
    EXPECT_EQ(test::ReadFile(Folder() + "/round-3.in"), "theirs\n");

    // Larger than every kept case: crowded out, nothing written.
    EXPECT_NE(Keep(kept, 4, "999999999\n", "c\n").find("Not kept: 2 cases are kept already (--keep-max 2)"),
              std::string::npos);
    EXPECT_TRUE(result.crowdedOut);
    EXPECT_FALSE(test::PathExists(Folder() + "/round-4.in"));

    // Smaller: it takes the place of the largest this run kept.
    const std::string lines = Keep(kept, 5, "1\n", "d\n");
    EXPECT_NE(lines.find("Dropped a larger case kept before: " + Folder() + "/round-1.in"), std::string::npos) << lines;
    EXPECT_FALSE(test::PathExists(Folder() + "/round-1.in"));
    EXPECT_EQ(test::ReadFile(Folder() + "/round-5.in"), "1\n");
    EXPECT_EQ(test::ReadFile(Folder() + "/round-5.out"), "d\n");
}

TEST_F(KeptCasesTest, ACaseTheFolderHoldsAlreadyIsNotKeptAgainAndAnOutputWithoutEndIsCut) {
    ASSERT_EQ(platform::MakeDirectories(Folder()), "");
    {
        TKeptCases first(Folder(), 10, "--keep-max");
        Keep(first, 7, "1 2\n", "3\n");
    }
    // A range run again finds the same bytes under the same round's name.
    TKeptCases again(Folder(), 10, "--keep-max", 4);
    EXPECT_EQ(Keep(again, 7, "1 2\n", "3\n"),
              "Kept before: " + Folder() + "/round-7.in " + Folder() + "/round-7.out\n");
    EXPECT_FALSE(test::PathExists(Folder() + "/round-7-2.in"));
    // Past the output limit a kept output stops; the input never does.
    const std::string lines = Keep(again, 8, "123456789\n", "abcdefgh\n");
    EXPECT_NE(lines.find("Cut: " + Folder() + "/round-8.out holds the first 4 of its 9 bytes"), std::string::npos)
        << lines;
    EXPECT_EQ(test::ReadFile(Folder() + "/round-8.out"), "abcd");
    EXPECT_EQ(test::ReadFile(Folder() + "/round-8.in"), "123456789\n");
}

}  // namespace
}  // namespace tavro
