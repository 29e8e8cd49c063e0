/*
 * Turns SIGINT, SIGTERM and SIGHUP into TInterrupt values, keeping the first one that arrives. The
 * handler stores that value with a compare-and-swap, runs the registered callback and writes one
 * byte to a non-blocking self-pipe whose read end serves as InterruptHandle. errno is saved and
 * restored around this work.
 */
#include "engine/platform/interrupts.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "engine/platform/containment_posix.h"

namespace tavro::platform {

namespace {

std::atomic<TInterruptHandler> gHandler{nullptr};
std::atomic<int> gFirst{0};  // a TInterrupt
// The pipe's read end is made non-blocking as well, so polling it never blocks.
int gPipe[2] = {-1, -1};

TInterrupt FromSignal(int sig) {
    switch (sig) {
    case SIGINT: return TInterrupt::Interrupt;
    case SIGTERM: return TInterrupt::Terminate;
    case SIGHUP: return TInterrupt::HangUp;
    }
    return TInterrupt::None;
}

extern "C" void OnInterrupt(int sig) {
    int saved = errno;
    int none = 0;
    // The swap succeeds only while no interrupt is recorded, so later signals never overwrite the
    // first.
    gFirst.compare_exchange_strong(none, static_cast<int>(FromSignal(sig)));
    if (TInterruptHandler handler = gHandler.load()) handler();
    char byte = 1;
    // The write end is non-blocking, so when the pipe is full the byte is dropped instead of
    // blocking inside the handler.
    [[maybe_unused]] ssize_t n = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void CatchInterrupts(TInterruptHandler handler) {
    // What was ignored at start is noted before any disposition changes here.
    PrepareForRuns();
    // The pipe is created once. On failure both ends stay -1, so InterruptHandle then returns -1.
    if (gPipe[0] < 0 && ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) gPipe[0] = gPipe[1] = -1;
    gHandler.store(handler);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        if (IgnoredAtStart(sig)) continue;
        ::sigaction(sig, &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

TInterrupt FirstInterrupt() { return static_cast<TInterrupt>(gFirst.load()); }

TNativeHandle InterruptHandle() { return gPipe[0]; }

int InterruptExitStatus(TInterrupt interrupt) {
    switch (interrupt) {
    // With the usual numbers 2, 15 and 1, the results are 130, 143 and 129.
    case TInterrupt::Interrupt: return 128 + SIGINT;
    case TInterrupt::Terminate: return 128 + SIGTERM;
    case TInterrupt::HangUp: return 128 + SIGHUP;
    case TInterrupt::None: break;
    }
    return 0;
}

}  // namespace tavro::platform
