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
#include "cli/failure_report.h"
#include "engine/run/run_source.h"

namespace tavro::cli {

struct TTally {
    std::uint64_t rounds = 0, failed = 0;
    // Rounds by how they went ("same", "time limit exceeded", …), in order of first sight.
    std::vector<std::pair<std::string, std::uint64_t>> categories;
    std::optional<std::uint32_t> firstFailure;
    std::string firstFailureRerun;  // the command that runs it again, when known
    bool withChecker = false;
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
    // On standard output, except in JSON mode, where it goes to standard error.
    void Note(const std::string& text) override;

    // Prints what is still held back and clears the progress line.
    void Finish();
    // From now on, each failing round is followed by its case handed over
    // (when the run explains), and the summary says how to re-run the first.
    void HandOverFailures(TFailureReport failures, bool afterEveryFailure, bool withChecker);
    const TTally& Tally() const { return tally_; }
    // Why standard output could not be written, or "".
    const std::string& OutputError() const { return outputError_; }
    bool OutputPipeBroken() const { return pipeBroken_; }

private:
    void Print(const std::string& text);
    void ShowProgress(bool force);
    void Count(const std::string& category);

    TOutputMode mode_;
    bool withSeed_;
    std::optional<std::uint64_t> totalRounds_;
    std::function<void()> onBrokenOutput_;
    bool broken_ = false;
    std::string outputError_;
    bool pipeBroken_ = false;
    std::vector<std::string> held_;  // the current round's lines, in quiet mode
    TTally tally_;
    std::optional<TFailureReport> failures_;
    bool afterEveryFailure_ = false;
    bool progress_;
    std::chrono::steady_clock::time_point start_, lastProgress_;
};

// "500 rounds: 498 same, 1 different, 1 time limit exceeded; first failure in
// round 217; seed 42", and on a line of its own how to run round 217 again.
std::string SummaryLine(const TTally& tally, std::optional<std::uint64_t> seed);

}  // namespace tavro::cli
