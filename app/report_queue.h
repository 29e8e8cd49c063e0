// The report of a run on the worker thread: lines and finished rounds wait
// here until the window's thread takes them in batches, so a fast run is not
// slowed by the screen.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/run/run_source.h"

namespace tavro::app {

// One report line, or the end of a round (its result), in the order they came.
struct TReportItem {
    std::string line;
    bool roundEnd = false;
    TRoundResult result;  // for roundEnd
    bool note = false;    // a line of what the run found after its rounds
};

// What arrived since the last Take, in order: a Clear drops what came before it.
struct TReportBatch {
    bool cleared = false;
    std::vector<TReportItem> items;
    std::vector<std::string> warnings;
    std::vector<std::string> hints;
};

class TReportQueue final : public TReportSink {
public:
    void Clear() override;
    void AddLine(const std::string& text) override;
    void RoundFinished(const TRoundResult& result) override;
    void Warning(const std::string& text) override;
    // One item per line, each ending in a line feed, so that a shown input
    // takes as many rows as it has lines.
    void Note(const std::string& text) override;
    // Kept apart from the report: the window shows them with what the run found.
    void Hint(const std::string& text) override;

    TReportBatch Take();

private:
    std::mutex mutex_;
    TReportBatch pending_;
};

}  // namespace tavro::app
