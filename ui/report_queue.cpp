/*
 * Collects report lines and warnings from the worker thread under one mutex. Take swaps the
 * pending batch for an empty one, so each line is handed over in exactly one batch.
 */
#include "ui/report_queue.h"

namespace tavro::ui {

void TReportQueue::Clear() {
    std::lock_guard lock(mutex_);
    // Pending warnings survive a Clear; only lines are dropped.
    pending_.cleared = true;
    pending_.lines.clear();
}

void TReportQueue::AddLine(const std::string& text) {
    std::lock_guard lock(mutex_);
    pending_.lines.push_back(text);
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

}  // namespace tavro::ui
