/*
 * An eventfd backs the stop event. Raise sets the flag first, then adds one to the counter, so any
 * poll on Handle() finds it readable from then on.
 */
#include "engine/platform/stop_event.h"

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tavro::platform {

TStopEvent::TStopEvent() : handle_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (handle_ < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
}

TStopEvent::~TStopEvent() { ::close(static_cast<int>(handle_)); }

void TStopEvent::Raise() noexcept {
    int saved = errno;  // may run inside a signal handler
    raised_.store(true, std::memory_order_release);
    std::uint64_t one = 1;
    // The result is ignored: a raise must not fail, and a counter too full to take one more is
    // already readable.
    [[maybe_unused]] ssize_t n = ::write(static_cast<int>(handle_), &one, sizeof one);
    errno = saved;
}

}  // namespace tavro::platform
