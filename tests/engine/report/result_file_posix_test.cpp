/*
 * Checks on POSIX that the open result file is not inherited by the generator or the contestant.
 * Each runs list_fds, which writes the descriptors it holds, and both must see only 0, 1 and 2.
 */
#include <gtest/gtest.h>

#include "tests/engine/report/result_file_run_test.h"

namespace tavro {
namespace {

using test::Fixture;

TEST_F(ResultFileRunTest, TheFileIsNotPassedToTheProgramsUnderTest) {
    source.generator = Fixture("list_fds") + " " + (dir / "generator-fds");
    source.contestant = Fixture("list_fds") + " " + (dir / "contestant-fds");
    Run();
    // One round gives the usual seven report lines.
    ASSERT_EQ(sink.lines.size(), 7u);
    EXPECT_EQ(test::ReadFile(dir / "generator-fds"), "0 1 2\n");
    EXPECT_EQ(test::ReadFile(dir / "contestant-fds"), "0 1 2\n");
}

}  // namespace
}  // namespace tavro
