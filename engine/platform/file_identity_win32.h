// For the Windows sources of the platform layer only: what tells one file
// from another, and how the tool opens files.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "engine/platform/wide_text_win32.h"

namespace tavro::platform {

// Others may read, write, rename and remove what the tool has open, as on
// POSIX systems; only the scratch folder itself is held tighter.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct TFileIdentity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const TFileIdentity&) const = default;
};

inline std::optional<TFileIdentity> IdentityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info)) return std::nullopt;
    return TFileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// The file or folder the path names, links followed unless `ofLink`.
inline std::optional<TFileIdentity> IdentityOf(const std::string& path, bool ofLink = false) {
    HANDLE handle = ::CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | (ofLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<TFileIdentity> id = IdentityOf(handle);
    ::CloseHandle(handle);
    return id;
}

inline HANDLE AsHandle(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }
inline std::intptr_t AsNative(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

}  // namespace tavro::platform
