// Runs one stage in a folder of its own, for the tests of how stages end.
#pragma once

#include <gtest/gtest.h>

#include "engine/platform/files.h"
#include "engine/platform/scratch_dir.h"
#include "engine/platform/stop_event.h"
#include "engine/programs/stage.h"
#include "tests/support/test_support.h"

namespace tavro {

class RunStageTest : public ::testing::Test {
protected:
    // The generator writes Input.txt; the others read it and write Output.txt.
    TStageOutcome Run(TStageKind kind, const std::string& command, std::uint32_t timeLimitMs = kNoTimeLimit) {
        TStageLimits limits;
        limits.timeLimitMs = timeLimitMs;
        std::string error;
        std::optional<platform::TScratchDir> scratch = platform::TScratchDir::Open(dir.Path(), false, error);
        EXPECT_TRUE(scratch) << error;
        if (kind == skGenerator) {
            platform::TOpenResult out = scratch->CreateFresh("Input.txt");
            return RunStage(kind, command, nullptr, out.file, limits, stop);
        }
        platform::TOpenResult in = platform::OpenForReading(dir / "Input.txt");
        platform::TOpenResult out = scratch->CreateFresh("Output.txt");
        return RunStage(kind, command, &in.file, out.file, limits, stop);
    }
    std::string Input() const { return test::ReadFile(dir / "Input.txt"); }
    std::string Output() const { return test::ReadFile(dir / "Output.txt"); }

    test::TTempDir dir;
    platform::TStopEvent stop;
};

}  // namespace tavro
