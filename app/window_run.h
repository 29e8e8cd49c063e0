// The window's run, with no toolkit: settings checked and converted on the
// caller's thread, the rounds on a worker thread, the report taken over in
// batches by the caller's thread, Stop, and what a run leaves to show at its
// end (warnings, the summary, the failing rounds). A window drives it by
// calling Poll from a timer and when the worker wakes it up.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/bounded_report.h"
#include "app/capped_memo.h"
#include "app/failing_rounds.h"
#include "app/report_queue.h"
#include "app/run_tally.h"
#include "app/window_fields.h"
#include "engine/run/comparison_run.h"
#include "engine/report/result_file.h"

namespace tavro::app {

class TWindowRun {
public:
    explicit TWindowRun(TMemoView& memo);
    ~TWindowRun();  // a run still going is stopped and waited for
    TWindowRun(const TWindowRun&) = delete;
    TWindowRun& operator=(const TWindowRun&) = delete;

    // Called on the worker thread once the run has ended; the window posts
    // itself a Poll from there.
    void SetWakeUp(std::function<void()> wakeUp) { wakeUp_ = std::move(wakeUp); }
    // Where fields and commands that name source files are to be built before
    // a run: it gets them on the caller's thread before anything else, may
    // replace their command lines with the built programs, and throws (a
    // std::runtime_error with the compiler's messages) when a build fails.
    using TCommandPreparer = std::function<void(TWindowFields& fields, TRunMenuOptions& options)>;
    void SetCommandPreparer(TCommandPreparer preparer) { preparer_ = std::move(preparer); }
    void SetMemoLineCap(std::size_t cap) { memo_.SetCap(cap); }
    void SetReportLineCap(std::size_t cap) { report_.SetCap(cap); }

    // Checks and converts the settings here, then starts the rounds. Throws,
    // with nothing started and Memo1 as it was, EConvertError for a repeat
    // count or time limit that is no integer, and std::runtime_error with a
    // message for the user when the run cannot be made (placeholders that
    // cannot be used, a folder that cannot be made, the scratch folder taken:
    // TRunError).
    void Start(const TWindowState& state);
    // Kills the running program; the run ends as soon as it can.
    void Stop();
    void StopAndWait();
    bool IsRunning() const { return worker_.joinable(); }

    // Takes over what the worker reported. True when this call saw the run end.
    bool Poll();
    // Trouble that did not stop the run, once it has ended.
    std::vector<std::string> TakeWarnings() { return std::exchange(warnings_, {}); }

    // The progress line while a run goes on, the summary line after it; empty
    // before the first run.
    std::string StatusLine() const;
    const TBoundedReport& Report() const { return report_; }
    const std::vector<TFailingRound>& FailingRounds() const { return failing_; }
    const TRunTally& Tally() const { return tally_; }
    // What the run told after its rounds, line by line, as tavro prints it at
    // its end: the shrunk input or the slowest one, where it was kept, and
    // the input itself when it is small.
    const std::vector<std::string>& Findings() const { return findings_; }
    // The round a Stop cut short, once the run has ended.
    std::optional<std::uint32_t> StoppedAt() const { return stoppedAt_; }

private:
    void RunOnWorker();
    void Apply(TReportBatch batch);
    void Finish();

    TCappedMemo memo_;
    TBoundedReport report_;
    TReportQueue queue_;
    TResultPath resultPath_;
    TFixedRunSource source_;
    std::unique_ptr<TComparison> comparison_;
    std::thread worker_;
    std::atomic<bool> workerDone_{false};
    std::function<void()> wakeUp_;
    TCommandPreparer preparer_;

    // The run's own view of itself, on the caller's thread.
    bool started_ = false;
    bool userStopped_ = false;
    std::uint32_t roundCount_ = 0;
    std::optional<std::uint64_t> seed_;
    std::chrono::steady_clock::time_point startTime_;
    TRunTally tally_;
    std::vector<TFailingRound> failing_;
    std::vector<std::string> findings_;
    std::vector<std::string> warnings_;
    std::optional<std::uint32_t> stoppedAt_;
};

}  // namespace tavro::app
