// What a run's rounds leave for after them: the first failing round and the
// slowest passing one, each with its whole input when the run captured it.
// It sits between the round loop and the report and passes everything on,
// adding the hints the first rounds give.
#pragma once

#include <optional>

#include "engine/cases/repeat_watch.h"
#include "engine/run/run_source.h"

namespace tavro {

class TRoundFindings final : public TReportSink {
public:
    // `source` gives the programs' command lines for the hints of the first round.
    TRoundFindings(TReportSink& report, TRunSource& source) : report_(report), source_(source) {}

    void Clear() override { report_.Clear(); }
    void AddLine(const std::string& text) override { report_.AddLine(text); }
    void Warning(const std::string& text) override { report_.Warning(text); }
    void Note(const std::string& text) override { report_.Note(text); }
    void Hint(const std::string& text) override { report_.Hint(text); }
    void RoundFinished(const TRoundResult& result) override;

    const std::optional<TRoundResult>& FirstFailure() const { return firstFailure_; }
    // The passing round whose contestant used the most user CPU time, the
    // earliest of equals; only rounds whose input was captured take part.
    const std::optional<TRoundResult>& Slowest() const { return slowest_; }
    std::uint64_t PassedRounds() const { return passed_; }

private:
    void GiveHints(const TRoundResult& result);

    TReportSink& report_;
    TRunSource& source_;
    TRepeatWatch repeats_;
    bool launchersChecked_ = false;
    std::optional<TRoundResult> firstFailure_, slowest_;
    std::uint64_t passed_ = 0;
};

}  // namespace tavro
