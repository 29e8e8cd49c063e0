// One comparison run: rounds of generator, standard and contestant programs,
// their outputs compared, every step reported.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/scratch_dir.h"
#include "engine/platform/stop_event.h"
#include "engine/report/result_file.h"
#include "engine/run/round_runner.h"
#include "engine/run/run_options.h"
#include "engine/run/run_source.h"

namespace tavro {

// The state of one run. Make one per run; RequestStop may come from any thread
// or a signal handler and is never taken back.
class TComparison {
public:
    TComparison(const TResultPath& resultPath, TRunSettings settings, TRunOptions options = {});

    // Checks the result file against the files a run must never write, and
    // takes the scratch folder. Throws TRunError for anything that keeps the
    // run from starting; then nothing has been touched and the report is as
    // it was. Later calls do nothing.
    void Prepare(TRunSource& window);

    // Prepares when that has not been done, then opens the result file, clears
    // `report` and runs every round.
    void RunComparison(TRunSource& window, TReportSink& report);

    void RequestStop() noexcept;
    bool StopRequested() const noexcept { return userStop_.load(); }

    // After the run: the round a stop cut short, if one did.
    std::optional<std::uint32_t> StoppedAtRound() const { return stoppedAt_; }
    // After the run: why the tool could not go on, or "".
    const std::string& CannotRunReason() const { return cannotRun_; }
    // After the run: whether the result file could not be opened or written.
    bool ResultFileFailed() const { return resultFileFailed_; }

private:
    void CheckResultPath(TRunSource& window) const;

    const TResultPath& resultPath_;
    TRunOptions options_;
    TRunSettings settings_;
    bool prepared_ = false;
    std::optional<platform::TScratchDir> scratch_;
    std::atomic<bool> userStop_{false};
    // One per worker; all raised by RequestStop. Made up front so that a signal
    // handler can reach them.
    std::vector<std::unique_ptr<platform::TStopEvent>> stops_;
    std::string tooManyJobs_;  // why the jobs asked for cannot run at once; "": they can
    std::optional<std::uint32_t> stoppedAt_;
    std::string cannotRun_;
    bool resultFileFailed_ = false;
};

}  // namespace tavro
