// The machine's limits as the run meets them, through the real binary.
#include <gtest/gtest.h>

#include "tests/cli/tavro_runner.h"

namespace tavro {
namespace {

using test::Fixture;

// More rounds at once than the open-file limit allows are refused before
// round 1 with the limit named, and leave no scratch folder behind.
TEST(TavroMeasureTest, MoreJobsThanTheDescriptorsAllowAreRefusedBeforeRoundOne) {
    test::TTavroRunner tavro;
    const test::TCliResult r =
        tavro.RunShell("ulimit -n 64 && exec '" + std::string(TAVRO_CLI) + "' --gen '" + Fixture("print_args") +
                       " 1' --std '" + Fixture("sum") + "' --sol '" + Fixture("sum") + "' --rounds 300 --jobs 256");
    EXPECT_EQ(r.exitCode, 2u) << r.out << r.err;
    EXPECT_NE(r.err.find("open files, and the tool may open 64 (the open-file limit, ulimit -n)"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("#1:"), std::string::npos) << r.out;
    EXPECT_FALSE(test::PathExists(tavro.Dir() / "Temp"));
}

}  // namespace
}  // namespace tavro
