// A stop request that another thread or a signal handler can raise and that a
// wait on a process can watch alongside the process itself.
#pragma once

#include <atomic>

#include "engine/platform/native_handle.h"

namespace tavro::platform {

class TStopEvent {
public:
    TStopEvent();
    ~TStopEvent();
    TStopEvent(const TStopEvent&) = delete;
    TStopEvent& operator=(const TStopEvent&) = delete;

    // Safe to call from any thread and from a signal handler.
    void Raise() noexcept;
    bool IsRaised() const noexcept { return raised_.load(std::memory_order_acquire); }
    // Signalled once raised, for a wait on a process to watch.
    TNativeHandle Handle() const noexcept { return handle_; }

private:
    std::atomic<bool> raised_{false};
    TNativeHandle handle_ = kNoHandle;
};

}  // namespace tavro::platform
