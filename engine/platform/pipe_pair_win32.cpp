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

}  // namespace tavro::platform
