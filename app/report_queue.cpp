#include "app/report_queue.h"

namespace tavro::app {

void TReportQueue::Clear() {
    std::lock_guard lock(mutex_);
    pending_.cleared = true;
    pending_.items.clear();
}

void TReportQueue::AddLine(const std::string& text) {
    std::lock_guard lock(mutex_);
    pending_.items.push_back({text, false, {}});
}

void TReportQueue::RoundFinished(const TRoundResult& result) {
    std::lock_guard lock(mutex_);
    pending_.items.push_back({{}, true, result});
}

void TReportQueue::Warning(const std::string& text) {
    std::lock_guard lock(mutex_);
    pending_.warnings.push_back(text);
}

TReportBatch TReportQueue::Take() {
    TReportBatch taken;
    std::lock_guard lock(mutex_);
    std::swap(taken, pending_);
    return taken;
}

}  // namespace tavro::app
