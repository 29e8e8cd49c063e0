#include "engine/platform/interrupts.h"

#include <windows.h>

#include <atomic>

namespace tavro::platform {

namespace {

std::atomic<TInterruptHandler> gHandler{nullptr};
std::atomic<int> gFirst{0};  // a TInterrupt
HANDLE gEvent = nullptr;

TInterrupt FromControlEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return TInterrupt::Interrupt;
    case CTRL_CLOSE_EVENT: return TInterrupt::HangUp;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: return TInterrupt::Terminate;
    }
    return TInterrupt::None;
}

// Runs on a thread the system starts for the event.
BOOL WINAPI OnControlEvent(DWORD event) {
    const TInterrupt interrupt = FromControlEvent(event);
    if (interrupt == TInterrupt::None) return FALSE;
    int none = 0;
    gFirst.compare_exchange_strong(none, static_cast<int>(interrupt));
    if (TInterruptHandler handler = gHandler.load()) handler();
    if (gEvent) ::SetEvent(gEvent);
    // The system ends the process as soon as this returns for a closed console,
    // a logoff or a shutdown; waiting here lets the run stop its programs and
    // finish its report in the grace time it gives, ending with the main thread.
    if (interrupt != TInterrupt::Interrupt) ::Sleep(INFINITE);
    return TRUE;
}

}  // namespace

void CatchInterrupts(TInterruptHandler handler) {
    if (!gEvent) gEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    gHandler.store(handler);
    static bool installed = false;
    // A tool started with Ctrl+C ignored (a new process group) keeps ignoring
    // it: the system then calls no handler for it. A write to a pipe whose
    // reader is gone already fails with an error here, ending nothing.
    if (!installed) installed = ::SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

TInterrupt FirstInterrupt() { return static_cast<TInterrupt>(gFirst.load()); }

TNativeHandle InterruptHandle() { return gEvent ? reinterpret_cast<TNativeHandle>(gEvent) : kNoHandle; }

int InterruptExitStatus(TInterrupt interrupt) {
    // What a console program ended by Ctrl+C or a closed console reports:
    // STATUS_CONTROL_C_EXIT, as the system's own default handler exits with.
    return interrupt == TInterrupt::None ? 0 : static_cast<int>(0xC000013Au);
}

}  // namespace tavro::platform
