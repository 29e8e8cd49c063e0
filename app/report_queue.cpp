/*
 * Collects what a run reports from the worker thread into one pending batch under a mutex. The
 * window's thread calls Take, which swaps that batch out whole and leaves an empty one behind.
 */
#include "app/report_queue.h"

namespace tavro::app {

void TReportQueue::Clear() {
    std::lock_guard lock(mutex_);
    pending_.cleared = true;
    // Clear drops the pending lines and round ends but keeps warnings and hints; `cleared` tells
    // the taker to empty its own report first.
    pending_.items.clear();
}

void TReportQueue::AddLine(const std::string& text) {
    std::lock_guard lock(mutex_);
    pending_.items.push_back({text, false, {}, false});
}

void TReportQueue::RoundFinished(const TRoundResult& result) {
    std::lock_guard lock(mutex_);
    pending_.items.push_back({{}, true, result, false});
}

void TReportQueue::Warning(const std::string& text) {
    std::lock_guard lock(mutex_);
    pending_.warnings.push_back(text);
}

void TReportQueue::Note(const std::string& text) {
    std::lock_guard lock(mutex_);
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t feed = text.find('\n', from);
        if (feed == std::string::npos) feed = text.size();
        TReportItem item;
        // "a\nb" gives the items "a\n" and "b\n". A trailing feed adds no empty item, and an empty
        // text adds none.
        item.line = text.substr(from, feed - from) + "\n";
        item.note = true;
        pending_.items.push_back(std::move(item));
        from = feed + 1;
    }
}

void TReportQueue::Hint(const std::string& text) {
    std::lock_guard lock(mutex_);
    pending_.hints.push_back(text);
}

TReportBatch TReportQueue::Take() {
    TReportBatch taken;
    std::lock_guard lock(mutex_);
    // The swap leaves pending_ a fresh batch, and the caller works on what it took without holding
    // the lock.
    std::swap(taken, pending_);
    return taken;
}

}  // namespace tavro::app
