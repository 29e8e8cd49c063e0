/*
 * Creates pipes for wiring two programs together, through the POSIX pipe call.
 */
#include "engine/platform/pipe_pair.h"

#include "engine/platform/above_standard_streams_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tavro::platform {

std::string CreateBlockingPipe(TFileHandle& readEnd, TFileHandle& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return "pipe: " + ErrorText(errno);
    readEnd = TFileHandle(AboveStandardStreams(fds[0]));
    writeEnd = TFileHandle(AboveStandardStreams(fds[1]));
    // A failure to move either end above the standard streams reports the errno left by that step.
    if (!readEnd.IsOpen() || !writeEnd.IsOpen()) return "pipe: " + ErrorText(errno);
    return {};
}

}  // namespace tavro::platform
