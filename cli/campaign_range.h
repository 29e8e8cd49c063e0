// One range of a campaign (--campaign DIR): its failures and progress written
// into the campaign folder, a STOP there heeded, and a range started again
// going on after its last recorded round.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "cli/cli_options.h"
#include "cli/failure_report.h"
#include "engine/campaign/campaign_folder.h"
#include "engine/run/run_source.h"

namespace tavro::cli {

class TCampaignRange final : public TReportSink {
public:
    // `seed` is the run's, settled already.
    TCampaignRange(const TCliOptions& options, std::optional<std::uint64_t> seed);
    ~TCampaignRange() override;

    // Opens the folder and moves the run's first round past what this range
    // did before. Nothing to go on with: an exit status (the range is done, or
    // the folder cannot be used).
    std::optional<int> Begin(TCliOptions& options);
    // From now on every round goes to `report` too; `stop` is called once
    // the campaign asks every range to stop.
    void Start(TReportSink& report, std::function<void()> stop);
    // Writes the last progress; says whether the campaign's STOP ended this range.
    bool Finish();

    void Clear() override { report_->Clear(); }
    void AddLine(const std::string& text) override { report_->AddLine(text); }
    void RoundFinished(const TRoundResult& result) override;
    void Warning(const std::string& text) override { report_->Warning(text); }
    void Note(const std::string& text) override { report_->Note(text); }

private:
    void WriteProgress(bool force);
    void Watch();

    TCampaignFolder folder_;
    TFailureReport failures_;
    TRunOptions runOptions_;
    bool stopOnFailure_ = false;
    TRangeProgress progress_;
    double busyBefore_ = 0;
    std::chrono::steady_clock::time_point started_, lastWrite_;
    TReportSink* report_ = nullptr;
    bool warned_ = false;

    std::function<void()> stop_;
    std::atomic<bool> stoppedByCampaign_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ending_ = false;
    std::thread watcher_;
};

// `tavro campaign DIR [--stop] [--json]`: the whole campaign, or a STOP for
// every range. Takes the words after "campaign".
int CampaignCommand(const std::vector<std::string>& words);

}  // namespace tavro::cli
