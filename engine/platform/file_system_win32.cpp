/*
 * Implements the calls declared in file_system.h with the wide-character Windows API: each path
 * goes through Widen before a call, and results come back through Narrow. Failures become nothing,
 * false or LastErrorText. The folder walks pair FindFirstFileExW on a "\*" pattern with
 * FindNextFileW, skip "." and "..", and mostly decide from the attributes the search already
 * returned. Times come as FILETIME counts of 100 ns ticks.
 */
#include "engine/platform/file_system.h"

#include "engine/platform/file_identity_win32.h"
#include "engine/platform/files.h"
#include "engine/platform/wide_text_win32.h"

#include <windows.h>

#include <random>

namespace tavro::platform {

// Tries up to 100 random names. Only ERROR_ALREADY_EXISTS leads to another try; any other failure
// ends at once with its reason. The seed mixes random_device, the process id and the tick count,
// so that processes started together are unlikely to draw the same names.
TUniqueDirectory MakeUniqueDirectory(const std::string& prefix) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed() ^ ::GetCurrentProcessId() ^ ::GetTickCount());
    // sizeof kLetters counts the terminating null, so the highest index is 63 - 2 = 61, the last
    // digit.
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    for (int tries = 0; tries < 100; ++tries) {
        std::string path = prefix;
        for (int i = 0; i < 6; ++i) path += kLetters[pick(random)];
        if (::CreateDirectoryW(Widen(path).c_str(), nullptr)) return {path, ""};
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return {"", LastErrorText()};
    }
    return {"", "no free name for a new folder"};
}

namespace {

// Clears read-only first so that the delete below is not refused. The children go before the entry
// itself, so a folder is empty by the time RemoveDirectoryW runs. Failures are ignored here;
// RemoveTree judges the outcome.
void RemoveEntry(const std::wstring& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    // A link is removed, never what it points to.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW entry;
        HANDLE find =
            ::FindFirstFileExW((path + L"\\*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = entry.cFileName;
                if (name != L"." && name != L"..") RemoveEntry(path + L"\\" + name, entry.dwFileAttributes);
            } while (::FindNextFileW(find, &entry));
            ::FindClose(find);
        }
    }
    // A folder link is a directory with a reparse point. It is removed with RemoveDirectoryW and
    // never entered.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) ::RemoveDirectoryW(path.c_str());
    else ::DeleteFileW(path.c_str());
}

}  // namespace

// A path whose attributes cannot be read is left untouched. The answer is whether anything
// remains, by Exists.
bool RemoveTree(const std::string& path) {
    const std::wstring wide = Widen(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) RemoveEntry(wide, attributes);
    return !Exists(path);
}

TRenameResult RenameDirectory(const std::string& from, const std::string& to) {
    // With no MOVEFILE_REPLACE_EXISTING, whatever stands at `to` is left alone.
    if (::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), 0)) return TRenameResult::Done;
    const DWORD why = ::GetLastError();
    // Both codes mean that something already stands at `to`.
    if (why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS) return TRenameResult::TargetExists;
    // Some file systems say only "access denied" when a folder is in the way.
    if (why == ERROR_ACCESS_DENIED && IsDirectory(to)) return TRenameResult::TargetExists;
    return TRenameResult::Failed;
}

// Retries only access denied and sharing violations, sleeping 5 ms between tries for at most 201
// tries (about a second). WRITE_THROUGH has the call return only once the move has reached the
// disk.
std::string MoveFileOver(const std::string& from, const std::string& to) {
    // A reader holding `to` open, or another writer replacing it at the same
    // moment, makes Windows refuse the replace for as long as that lasts.
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return "";
        const DWORD why = ::GetLastError();
        if ((why != ERROR_ACCESS_DENIED && why != ERROR_SHARING_VIOLATION) || attempt == 200) return LastErrorText();
        ::Sleep(5);
    }
}

// FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened as well as a file. Asking only for attributes
// is enough for GetFinalPathNameByHandleW, which reports the path after links are followed.
std::optional<std::string> ResolvedPath(const std::string& path) {
    HANDLE handle = ::CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::wstring resolved(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(handle, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
    // When the buffer is too small, the call returns the size needed including the null, so one
    // resize fits. For a 300-character path it returns 301, and the second call returns 300.
    if (n >= resolved.size()) {
        resolved.resize(n);
        n = ::GetFinalPathNameByHandleW(handle, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
    }
    ::CloseHandle(handle);
    if (n == 0 || n >= resolved.size()) return std::nullopt;
    resolved.resize(n);
    // "\\?\C:\x" is "C:\x"; "\\?\UNC\server\share" is "\\server\share".
    if (resolved.rfind(L"\\\\?\\UNC\\", 0) == 0) resolved = L"\\" + resolved.substr(7);
    else if (resolved.rfind(L"\\\\?\\", 0) == 0) resolved = resolved.substr(4);
    return Narrow(resolved);
}

bool IsAbsolutePath(const std::string& path) {
    // Either separator counts, so "C:/x" and "//srv/s" are absolute as well.
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    // A drive and a separator, or two separators (a share); "C:x" or one separator leans on the current drive.
    return (path.size() >= 3 && path[1] == ':' && separator(path[2])) ||
           (path.size() >= 2 && separator(path[0]) && separator(path[1]));
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty()) return path;
    const std::wstring wide = Widen(path);
    // The sizing call returns the length including the null; the second call returns it without
    // the null, so the resize drops the null. GetFullPathNameW also folds "." and ".." segments.
    const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    full.resize(::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr));
    return Narrow(full);
}

std::optional<TFileStamp> FileStamp(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!::GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &info)) return std::nullopt;
    // Ticks of 100 ns since 1601, times 100 for nanoseconds. The epoch differs from the POSIX
    // stamp, so stamps compare only with others from this code.
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    return TFileStamp{(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                      static_cast<std::int64_t>(ticks) * 100};
}

std::optional<std::vector<TFolderEntry>> FolderEntries(const std::string& folder, std::string& error) {
    WIN32_FIND_DATAW entry;
    HANDLE find =
        ::FindFirstFileExW(Widen(folder + "\\*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        // ERROR_FILE_NOT_FOUND on a folder that exists means it has no entries at all. That is an
        // empty list, not a failure.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND && IsDirectory(folder)) return std::vector<TFolderEntry>();
        error = LastErrorText();
        return std::nullopt;
    }
    std::vector<TFolderEntry> entries;
    do {
        const std::string name = Narrow(entry.cFileName);
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        TEntryKind kind = TEntryKind::Other;
        // Links and junctions are decided by following them through IsRegularFile and IsDirectory,
        // so a link to nothing stays Other. Plain entries go by their attributes, and a device is
        // Other.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            kind = IsRegularFile(path) ? TEntryKind::RegularFile
                   : IsDirectory(path) ? TEntryKind::Folder
                                       : TEntryKind::Other;
        else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) kind = TEntryKind::Folder;
        else if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)) kind = TEntryKind::RegularFile;
        entries.push_back({name, kind});
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return entries;
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE find =
        ::FindFirstFileExW(Widen(folder + "\\*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = Narrow(entry.cFileName);
        if (name == "." || name == "..") continue;
        // Reparse points are left out, so a link or junction to a folder is not listed.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            names.push_back(name);
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return names;
}

std::optional<std::int64_t> SecondsSinceModified(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!::GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &info)) return std::nullopt;
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& t) {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    // Both times are in 100 ns ticks, so dividing by 10000000 gives whole seconds. For example,
    // 36000000000 ticks apart gives 3600.
    return (ticks(now) - ticks(info.ftLastWriteTime)) / 10000000;
}

std::optional<std::uint64_t> FreeBytes(const std::string& path) {
    ULARGE_INTEGER available;
    // Asks only for the bytes available to the caller, which take quotas into account; the total
    // and overall-free outputs are not requested.
    if (!::GetDiskFreeSpaceExW(Widen(path).c_str(), &available, nullptr, nullptr)) return std::nullopt;
    return available.QuadPart;
}

}  // namespace tavro::platform
