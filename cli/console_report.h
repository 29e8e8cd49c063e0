// The report printed to standard output as the run goes: the full report, only
// the failing rounds, or JSON; and the run's tally for the summary and exit status.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "engine/run_source.h"

namespace tavro::cli {

struct TTally {
    std::uint64_t rounds = 0, same = 0, different = 0, checkerFailed = 0, failed = 0;
    std::optional<std::uint32_t> firstFailure;
};

class TConsoleReport final : public TReportSink {
public:
    // `onBrokenOutput` runs when standard output can no longer be written.
    TConsoleReport(TOutputMode mode, bool withSeed, std::optional<std::uint64_t> totalRounds,
                   std::function<void()> onBrokenOutput);

    void Clear() override {}
    void AddLine(const std::string& text) override;
    void RoundFinished(const TRoundResult& result) override;
    void Warning(const std::string& text) override;

    // Prints what is still held back and clears the progress line.
    void Finish();
    const TTally& Tally() const { return tally_; }
    // Why standard output could not be written, or "".
    const std::string& OutputError() const { return outputError_; }
    bool OutputPipeBroken() const { return pipeBroken_; }

private:
    void Print(const std::string& text);
    void ShowProgress(bool force);

    TOutputMode mode_;
    bool withSeed_;
    std::optional<std::uint64_t> totalRounds_;
    std::function<void()> onBrokenOutput_;
    bool broken_ = false;
    std::string outputError_;
    bool pipeBroken_ = false;
    std::vector<std::string> held_;  // the current round's lines, in quiet mode
    TTally tally_;
    bool progress_;
    std::chrono::steady_clock::time_point start_, lastProgress_;
};

// "500 rounds: 499 same, 1 different; first failure in round 217; seed 42"
std::string SummaryLine(const TTally& tally, std::optional<std::uint64_t> seed);

}  // namespace tavro::cli
