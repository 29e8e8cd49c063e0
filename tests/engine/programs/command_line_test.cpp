#include <gtest/gtest.h>

#include "engine/programs/command_line.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using Words = std::vector<std::string>;

TEST(ParseCommandLine, AWholeTextNamingAFileRunsThatFileWithoutArguments) {
    test::TTempDir dir;
    std::string withSpace = dir / "my solution";
    test::WriteFile(withSpace, "");
    EXPECT_EQ(ParseCommandLine(withSpace).argv, Words{withSpace});
    // Otherwise it is split, and the first word is the program.
    EXPECT_EQ(ParseCommandLine(withSpace + " 5").argv, (Words{dir / "my", "solution", "5"}));
    // A directory is no such file.
    EXPECT_EQ(ParseCommandLine(dir.Path()).argv, Words{dir.Path()});
}

}  // namespace
}  // namespace tavro
