// The hint about a launcher script in front of a program: a shim that costs
// most of the round, found in PATH before the real program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/cli/tavro_cli_test.h"

namespace tavro {
namespace {

using test::Fixture;

TEST_F(TavroCliTest, ASlowLauncherInPathIsNamedWithTheProgramBehindIt) {
    // shims/sum sleeps, then starts real/sum: what a version manager's shim does.
    ASSERT_EQ(std::system(("mkdir " + dir / "shims" + " " + dir / "real").c_str()), 0);
    ASSERT_EQ(std::system(("ln -s " + Fixture("sum") + " " + dir / "real/sum").c_str()), 0);
    test::WriteFile(dir / "shims/sum", "#!/bin/sh\nsleep 0.3\nexec \"" + dir / "real/sum" + "\" \"$@\"\n");
    ASSERT_EQ(std::system(("chmod +x " + dir / "shims/sum").c_str()), 0);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";

    tavro.SetEnvironment({"PATH=" + dir / "shims" + ":" + dir / "real" + ":" + path});
    test::TCliResult shimmed = Run(Args("sum", {"--rounds", "3"}));
    EXPECT_EQ(shimmed.exitCode, 0u);
    EXPECT_EQ(test::CountLines(shimmed.out), 21u);
    const std::string expected = "tavro: hint: the contestant's program took ";
    ASSERT_EQ(shimmed.err.rfind(expected, 0), 0u) << shimmed.err;
    EXPECT_EQ(shimmed.err.find(expected, 1), std::string::npos) << "said once: " << shimmed.err;
    EXPECT_NE(shimmed.err.find("its sum is " + dir / "shims/sum" + ", a shell script"), std::string::npos)
        << shimmed.err;
    EXPECT_NE(shimmed.err.find("name " + dir / "real/sum" + " directly"), std::string::npos) << shimmed.err;

    // The same program found directly, and a slow program that is no launcher: nothing to say.
    tavro.SetEnvironment({"PATH=" + dir / "real" + ":" + path});
    EXPECT_EQ(Run(Args("sum", {"--rounds", "3"})).err, "");
    EXPECT_EQ(Run(Args(Fixture("sleep_ms") + " 300", {"--rounds", "1", "--time-limit", "5000"})).err, "");
}

}  // namespace
}  // namespace tavro
