// The report of a run on the worker thread: lines wait here until the window's
// thread takes them in batches, so a fast run is not slowed by the screen.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/run_source.h"

namespace tavro::ui {

// What arrived since the last Take, in order: a Clear drops the lines before it.
struct TReportBatch {
    bool cleared = false;
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
};

class TReportQueue final : public TReportSink {
public:
    void Clear() override;
    void AddLine(const std::string& text) override;
    void Warning(const std::string& text) override;

    TReportBatch Take();

private:
    std::mutex mutex_;
    TReportBatch pending_;
};

}  // namespace tavro::ui
