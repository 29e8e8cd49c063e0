// The report printed to standard output, one line as it is produced.
#pragma once

#include <functional>
#include <string>

#include "engine/run_source.h"

namespace tavro::cli {

class TConsoleReport final : public TReportSink {
public:
    // Called when standard output can no longer be written (a closed pipe).
    explicit TConsoleReport(std::function<void()> onBrokenOutput) : onBrokenOutput_(std::move(onBrokenOutput)) {}

    void Clear() override {}
    void AddLine(const std::string& text) override;
    void RoundFinished(const TRoundResult& result) override;
    void Warning(const std::string& text) override;

    unsigned long long Rounds() const { return rounds_; }
    unsigned long long Failures() const { return failures_; }

private:
    std::function<void()> onBrokenOutput_;
    unsigned long long rounds_ = 0;
    unsigned long long failures_ = 0;
    bool broken_ = false;
};

}  // namespace tavro::cli
