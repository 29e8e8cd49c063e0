// A run with the result file ticked, for the tests of what it writes.
#pragma once

#include <gtest/gtest.h>

#include "engine/run/comparison_run.h"
#include "engine/report/result_file.h"
#include "tests/support/test_support.h"

namespace tavro {

// Fixture for a comparison with saveResult ticked, writing to dir/result.txt. The generator prints
// 4, and the standard and contestant both run sum on it.
class ResultFileRunTest : public ::testing::Test {
protected:
    ResultFileRunTest() {
        source.generator = test::Fixture("print_args") + " 4";
        source.standard = test::Fixture("sum");
        source.contestant = test::Fixture("sum");
        source.saveResult = true;
        resultPath.SetResultPath(result());
    }
    // A new TComparison is built on each call with dir/Temp as scratch, so a test may change
    // settings and call Run again.
    void Run() {
        TRunOptions options;
        options.scratchDir = dir / "Temp";
        TComparison(resultPath, settings, options).RunComparison(source, sink);
    }
    std::string result() const { return dir / "result.txt"; }

    test::TTempDir dir;
    TResultPath resultPath;
    TRunSettings settings;
    TFixedRunSource source;
    test::TRecordingSink sink;
};

}  // namespace tavro
