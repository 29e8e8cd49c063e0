// One comparison run: rounds of generator, standard and contestant programs,
// their outputs compared, every step reported.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/stop_event.h"
#include "engine/result_file.h"
#include "engine/round_runner.h"
#include "engine/run_options.h"
#include "engine/run_source.h"

namespace tavro {

// The state of one run. Make one per run; RequestStop may come from any thread
// or a signal handler and is never taken back.
class TComparison {
public:
    explicit TComparison(const TResultPath& resultPath, TRunOptions options = {});

    // Reads the settings from `window`, clears `report` and runs every round.
    // Throws EConvertError, leaving the report as it was, when the repeat
    // count or the time limit is not an integer.
    void RunComparison(TRunSource& window, TReportSink& report);

    void RequestStop() noexcept;
    bool StopRequested() const noexcept { return userStop_.load(); }

private:
    TRunSettings ReadSettings(TRunSource& window);
    void RunRounds(TRunSource& window, TReportSink& report, const TRunSettings& settings, TResultFile& resultFile);
    TRoundCommands ReadCommands(TRunSource& window, std::uint32_t round) const;

    const TResultPath& resultPath_;
    TRunOptions options_;
    TScratchFiles scratch_;
    std::atomic<bool> userStop_{false};
    // One per worker; all raised by RequestStop. Made up front so that a signal
    // handler can reach them.
    std::vector<std::unique_ptr<platform::TStopEvent>> stops_;
};

// The line that ends a run stopped at its first failing round.
std::string FirstFailureLine(const TRoundResult& result);

}  // namespace tavro
