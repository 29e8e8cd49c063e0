// The cases of tavro's basics that need POSIX signals.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "tests/cli/tavro_cli_test.h"

namespace tavro {
namespace {

using test::Fixture;

TEST_F(TavroCliTest, InterruptStopsCleanly) {
    platform::TChildProcess child =
        Start(Args(Fixture("linger") + " " + (dir / "late") + " 60000", {"--rounds", "5", "--time-limit", "-1"}));
    // Let it reach the contestant (the tool names it too), then press Ctrl-C.
    auto reached = [&] {
        for (int pid : test::ProcessesMentioning(dir / "late"))
            if (pid != child.Id()) return true;
        return false;
    };
    for (int i = 0; i < 500 && !reached(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(reached());
    ::kill(static_cast<pid_t>(child.Id()), SIGINT);
    child.Wait(std::nullopt, -1);
    EXPECT_EQ(child.KillGroupAndReap().exitCode, 130u);
    EXPECT_FALSE(test::PathExists(dir / "Temp"));
    EXPECT_EQ(test::ProcessesLeftMentioning(dir / "late"), std::vector<int>{});
}

}  // namespace
}  // namespace tavro
