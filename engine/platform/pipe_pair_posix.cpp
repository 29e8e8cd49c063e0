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
    if (!readEnd.IsOpen() || !writeEnd.IsOpen()) return "pipe: " + ErrorText(errno);
    return {};
}

TWiredPair SpawnWired(TSpawnRequest first, TSpawnRequest second) {
    TWiredPair pair;
    TFileHandle toSecondRead, toSecondWrite, toFirstRead, toFirstWrite;
    pair.error = CreateBlockingPipe(toSecondRead, toSecondWrite);
    if (pair.error.empty()) pair.error = CreateBlockingPipe(toFirstRead, toFirstWrite);
    if (!pair.error.empty()) return pair;
    first.stdinHandle = toFirstRead.Native();
    first.stdoutHandle = toSecondWrite.Native();
    second.stdinHandle = toSecondRead.Native();
    second.stdoutHandle = toFirstWrite.Native();
    pair.first = TChildProcess::Spawn(first, pair.error);
    if (!pair.first) return pair;
    pair.second = TChildProcess::Spawn(second, pair.error);
    if (!pair.second) {
        pair.secondFailed = true;
        pair.first->KillGroupAndReap();
        pair.first.reset();
    }
    return pair;
}

}  // namespace tavro::platform
