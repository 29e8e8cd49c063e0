// For the POSIX sources of the platform layer only.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tavro::platform {

// Moves a new descriptor above 0-2, keeping those free for the standard
// streams of the programs we start even when the tool itself was started with
// one of them closed. The result is close-on-exec; -1 stays -1.
inline int AboveStandardStreams(int fd) {
    if (fd < 0 || fd > 2) return fd;
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    int saved = errno;
    ::close(fd);
    errno = saved;
    return moved;
}

}  // namespace tavro::platform
