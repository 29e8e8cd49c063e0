/*
 * Windows versions of the environment queries; they read wide-character data from the system and
 * convert it with Narrow.
 */
#include "engine/platform/environment.h"

#include "engine/platform/wide_text_win32.h"

#include <windows.h>
#include <shellapi.h>

namespace tavro::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // If the wide command line cannot be split, the runtime's argv is used as it is.
    if (!wide) return {argv, argv + argc};
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(Narrow(wide[i]));
    ::LocalFree(wide);
    return out;
}

std::optional<std::string> EnvironmentValue(const char* name) {
    // The wide environment: the C runtime's getenv() would hand out the ANSI
    // code page's version of a value, losing what it cannot show.
    const std::wstring wideName = Widen(name);
    std::wstring value(256, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        // A result below the buffer size is the value's length; otherwise it is the size needed
        // including the terminator, and the buffer grows to it for another call. A 300-character
        // value first returns 301, then 300.
        if (n < value.size()) {
            value.resize(n);
            return Narrow(value);
        }
        value.resize(n);
    }
}

std::string HostName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size)) return "";
    // size now holds the name's length without the terminator.
    return Narrow(std::wstring(name, size));
}

std::string HomeDirectory() {
    // The user's profile folder, as Windows programs take their home to be.
    for (const char* name : {"USERPROFILE", "HOME"}) {
        std::optional<std::string> value = EnvironmentValue(name);
        if (value && !value->empty()) return *value;
    }
    std::optional<std::string> drive = EnvironmentValue("HOMEDRIVE");
    std::optional<std::string> path = EnvironmentValue("HOMEPATH");
    // HOMEDRIVE and HOMEPATH are joined, so C: and \Users\x give C:\Users\x; APPDATA is the last
    // resort, and with none of these the result is empty.
    if (drive && path && !path->empty()) return *drive + *path;
    std::optional<std::string> appData = EnvironmentValue("APPDATA");
    return appData ? *appData : std::string();
}

}  // namespace tavro::platform
