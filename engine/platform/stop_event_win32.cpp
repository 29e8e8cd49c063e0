/*
 * A manual-reset Windows event backs the stop event. Raise sets the flag before it signals the
 * event, and it restores the thread's last error so the code it interrupted still sees its own.
 */
#include "engine/platform/stop_event.h"

#include "engine/platform/wide_text_win32.h"

#include <windows.h>

#include <stdexcept>

namespace tavro::platform {

// Manual-reset: once raised it stays signalled for every wait that watches it.
TStopEvent::TStopEvent() : handle_(reinterpret_cast<TNativeHandle>(::CreateEventW(nullptr, TRUE, FALSE, nullptr))) {
    // CreateEventW gives a null handle on failure, not INVALID_HANDLE_VALUE, so the test is
    // against zero.
    if (handle_ == 0) {
        handle_ = kNoHandle;
        throw std::runtime_error("CreateEvent: " + SystemMessage(::GetLastError()));
    }
}

TStopEvent::~TStopEvent() { ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

void TStopEvent::Raise() noexcept {
    const DWORD saved = ::GetLastError();
    raised_.store(true, std::memory_order_release);
    ::SetEvent(reinterpret_cast<HANDLE>(handle_));
    ::SetLastError(saved);
}

}  // namespace tavro::platform
