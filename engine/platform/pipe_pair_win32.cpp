#include "engine/platform/pipe_pair.h"

#include "engine/platform/wide_text_win32.h"

#include <windows.h>

namespace tavro::platform {

std::string CreateBlockingPipe(TFileHandle& readEnd, TFileHandle& writeEnd) {
    // Neither end inheritable: a program gets its end only as a standard
    // stream, handed over on purpose.
    HANDLE read = nullptr, write = nullptr;
    if (!::CreatePipe(&read, &write, nullptr, 0)) return "pipe: " + SystemMessage(::GetLastError());
    readEnd = TFileHandle(reinterpret_cast<TNativeHandle>(read));
    writeEnd = TFileHandle(reinterpret_cast<TNativeHandle>(write));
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
    // The four ends close here: each program holds the only ends of its pipes.
    return pair;
}

}  // namespace tavro::platform
