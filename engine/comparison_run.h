// One comparison run: rounds of generator, standard and contestant programs,
// their outputs compared, every step reported.
#pragma once

#include <cstddef>
#include <string>

#include "engine/output_compare.h"
#include "engine/platform/stop_event.h"
#include "engine/result_file.h"
#include "engine/run_source.h"

namespace tavro {

struct TComparisonOptions {
    std::string scratchDir = "Temp";  // relative to the current directory
    std::size_t compareBufferSize = kDefaultCompareBufferSize;
};

// The scratch files of one round, under one scratch directory.
struct TScratchFiles {
    explicit TScratchFiles(const std::string& dir)
        : dir(dir), input(dir + "/Input.txt"), stdOutput(dir + "/StdOutput.txt"), output(dir + "/Output.txt") {}
    std::string dir, input, stdOutput, output;
    void RemoveAll() const;  // failures are of no concern
};

// The state of one run. Make one per run; RequestStop may come from any thread
// or a signal handler and is never taken back.
class TComparison {
public:
    explicit TComparison(const TResultPath& resultPath, TComparisonOptions options = {});

    // Reads the settings from `window`, clears `report` and runs every round.
    // Throws EConvertError, leaving the report as it was, when the repeat
    // count or the time limit is not an integer.
    void RunComparison(TRunSource& window, TReportSink& report);

    void RequestStop() noexcept { stop_.Raise(); }
    bool StopRequested() const noexcept { return stop_.IsRaised(); }

private:
    TRunSettings ReadSettings(TRunSource& window);
    void RunRounds(TRunSource& window, TReportSink& report, TRunSettings& settings, TResultFile& resultFile);
    // Runs one round's stages and comparison; false when a stop cut it short.
    bool RunRound(std::uint32_t round, TRunSource& window, TReportSink& report, TRunSettings& settings);

    const TResultPath& resultPath_;
    TComparisonOptions options_;
    TScratchFiles scratch_;
    platform::TStopEvent stop_;
};

}  // namespace tavro
