// Wiring two programs together over the platform's own pipe and process
// calls, for every system alike.
#include "engine/platform/pipe_pair.h"

namespace tavro::platform {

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
    // The four ends close here: each program holds the only ends of its pipes.
    return pair;
}

}  // namespace tavro::platform
