/*
 * Tests ValidateInput, which runs a validator command on an open input file under a time limit and
 * a stop event, and returns a validity, the validator's first output line and a failure text. Each
 * check goes through the fixture's Validate helper. Validate writes the input to Input.txt in a
 * temporary folder, opens it and passes the open file on. The cases show three outcomes. The exit
 * code decides between valid and invalid. A refusal carries either the first line or the exit
 * code. A crash, a missing program, a time-out or a raised stop leave the input unjudged.
 */
#include <gtest/gtest.h>

#include "engine/platform/files.h"
#include "engine/platform/stop_event.h"
#include "engine/programs/validator.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using test::Fixture;

class ValidatorTest : public ::testing::Test {
protected:
    // Every call rewrites the same Input.txt, so a table of cases can share one folder.
    // EXPECT_TRUE is used instead of ASSERT_TRUE because gtest's ASSERT macros only work in
    // functions returning void.
    TValidation Validate(const std::string& command, const std::string& input, std::uint32_t timeLimitMs = 20000) {
        test::WriteFile(dir / "Input.txt", input);
        platform::TOpenResult in = platform::OpenForReading(dir / "Input.txt");
        EXPECT_TRUE(in.file.IsOpen()) << in.error;
        return ValidateInput(command, in.file, timeLimitMs, stop);
    }

    test::TTempDir dir;
    // Shared by all calls in a test, so raising it is left until after the checks that must run
    // normally.
    platform::TStopEvent stop;
};

TEST_F(ValidatorTest, AnExitCodeSaysWhetherTheInputIsValid) {
    const std::string range = Fixture("range_validator") + " 1 100";
    struct {
        std::string command, input;
        std::uint32_t timeLimitMs;
        TValidity validity;
        std::string firstLine, failure;
    } cases[] = {
        {range, "5 7\n", 20000, TValidity::Valid, "", ""},
        {range, "5 500\n", 20000, TValidity::Invalid, "FAIL Integer 500 violates the range [1, 100]", ""},
        // A refusal without a reason still says its exit code.
        {Fixture("exit_with") + " 4", "1\n", 20000, TValidity::Invalid, "", "exit code 4"},
        {Fixture("sleep_ms") + " 20000", "1\n", 200, TValidity::Failed, "", "it ran past its time limit of 200 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + " on " + c.input);
        // The time-out row passes 200 ms while the fixture sleeps 20000 ms, so the limit ends it
        // and the result is Failed, not Invalid.
        const TValidation result = Validate(c.command, c.input, c.timeLimitMs);
        EXPECT_EQ(result.validity, c.validity);
        EXPECT_EQ(result.firstLine, c.firstLine);
        EXPECT_EQ(result.failure, c.failure);
    }
}

TEST_F(ValidatorTest, AValidatorThatCannotJudgeLeavesTheInputUnknown) {
    const TValidation crashed = Validate(Fixture("crash"), "1\n");
    EXPECT_EQ(crashed.validity, TValidity::Failed);
    EXPECT_FALSE(crashed.failure.empty());
    const TValidation missing = Validate(dir / "no-such-validator", "1\n");
    EXPECT_EQ(missing.validity, TValidity::Failed);
    // rfind with position 0 only matches at the start, so this checks that the failure text begins
    // with "cannot start (" while allowing any system reason after it.
    EXPECT_EQ(missing.failure.rfind("cannot start (", 0), 0u) << missing.failure;
    stop.Raise();
    EXPECT_EQ(Validate(Fixture("range_validator") + " 1 100", "5\n").validity, TValidity::Stopped);
}

}  // namespace
}  // namespace tavro
