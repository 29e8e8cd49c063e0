#include "engine/platform/scratch_dir.h"

#include "engine/platform/file_identity_win32.h"
#include "engine/platform/wide_text_win32.h"

#include <windows.h>

#include <atomic>

namespace tavro::platform {

namespace {

std::string Reason() { return SystemMessage(::GetLastError()); }

// The folder is held open without FILE_SHARE_DELETE, so that no one can
// remove or rename it while the run has it. The lock is the write access asked
// for and not shared: a second run asking the same is refused, while listing
// the folder and making files in it, which need neither, still work. A run's
// lock goes with its handle, a killed run's included.
HANDLE OpenFolder(const std::string& path, bool lock) {
    const DWORD access = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE | (lock ? FILE_ADD_FILE : 0);
    const DWORD share = FILE_SHARE_READ | (lock ? 0 : FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    return ::CreateFileW(Widen(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Moves whatever holds the name out of its way, then removes it. A removed
// file that another program still has open keeps its name on Windows until it
// is closed, and the name could not be made again till then.
void DiscardName(const std::wstring& path) {
    static std::atomic<unsigned> counter{0};
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (attributes & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    const std::wstring aside =
        path + L".removed-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter.fetch_add(1));
    const std::wstring& gone = ::MoveFileExW(path.c_str(), aside.c_str(), 0) ? aside : path;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) ::RemoveDirectoryW(gone.c_str());
    else ::DeleteFileW(gone.c_str());
}

}  // namespace

TScratchDir::TScratchDir(TScratchDir&& other) noexcept
    : path_(std::move(other.path_)),
      name_(std::move(other.name_)),
      parentFd_(other.parentFd_),
      fd_(other.fd_),
      lock_(other.lock_) {
    other.fd_ = kNoHandle;
}

TScratchDir::~TScratchDir() {
    if (fd_ != kNoHandle) ::CloseHandle(AsHandle(fd_));
}

std::optional<TScratchDir> TScratchDir::Open(const std::string& name, bool lock, std::string& error,
                                             const TScratchDir* parent) {
    const std::string path = parent ? parent->PathOf(name) : name;
    if (name.empty()) {
        error = "no scratch folder was named";
        return std::nullopt;
    }
    const std::wstring wide = Widen(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            error = "the scratch folder " + path +
                    " is a symbolic link or junction; it is not used, so that nothing is written elsewhere";
            return std::nullopt;
        }
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            error = "the scratch folder " + path + " exists and is not a folder";
            return std::nullopt;
        }
    } else if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        error = "cannot create the scratch folder " + path + ": " + Reason();
        return std::nullopt;
    }
    HANDLE handle = OpenFolder(path, lock);
    if (handle == INVALID_HANDLE_VALUE) {
        error = ::GetLastError() == ERROR_SHARING_VIOLATION
                    ? "the scratch folder " + path + " is in use by another run"
                    : "cannot open the scratch folder " + path + ": " + Reason();
        return std::nullopt;
    }
    // What was opened is checked, not what the name held a moment before.
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        ::CloseHandle(handle);
        error = "the scratch folder " + path + " is not a folder of its own (a link?); it is not used";
        return std::nullopt;
    }
    return TScratchDir(path, name, parent ? parent->fd_ : kNoHandle, AsNative(handle), lock);
}

TOpenResult TScratchDir::CreateFresh(const std::string& name) {
    // The folder cannot be moved or replaced while it is held, so its path
    // leads to it; within it, a link in the way is removed, never followed.
    const std::wstring path = Widen(PathOf(name));
    for (int tries = 0;; ++tries) {
        HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return {TFileHandle(AsNative(handle)), {}};
        const DWORD why = ::GetLastError();
        if ((why != ERROR_FILE_EXISTS && why != ERROR_ALREADY_EXISTS && why != ERROR_ACCESS_DENIED) || tries > 100)
            return {TFileHandle(), SystemMessage(why)};
        if (why == ERROR_ACCESS_DENIED && ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return {TFileHandle(), SystemMessage(why)};
        DiscardName(path);
    }
}

void TScratchDir::Remove(const std::string& name) {
    const std::wstring path = Widen(PathOf(name));
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // Like unlink(): a folder under the name is left alone.
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)))
        return;
    DiscardName(path);
}

std::string TScratchDir::RestoreName(const std::string& name, const TFileHandle& file) {
    const std::optional<TFileIdentity> ours = IdentityOf(AsHandle(file.Native()));
    if (!ours) return PathOf(name) + ": " + Reason();
    if (IdentityOf(PathOf(name), true) == ours) return {};
    TOpenResult fresh = CreateFresh(name);
    if (!fresh.file.IsOpen()) return PathOf(name) + ": " + fresh.error;
    TOpenResult from = ReadFromStart(file);
    if (!from.file.IsOpen()) return PathOf(name) + ": " + from.error;
    return CopyBytes(from.file, fresh.file, PathOf(name));
}

std::string TScratchDir::EnsureExists(std::string& warning) {
    // Held without share-delete, the folder cannot be removed during the run
    // by anyone but the system's administrator tools; should it be gone, it is
    // made again as on other systems.
    const std::optional<TFileIdentity> ours = IdentityOf(AsHandle(fd_));
    if (ours && IdentityOf(path_, true) == ours) return {};
    std::string error;
    std::optional<TScratchDir> again = Open(path_, lock_, error, nullptr);
    if (!again) return error;
    ::CloseHandle(AsHandle(fd_));
    fd_ = again->fd_;
    again->fd_ = kNoHandle;
    warning = "the scratch folder " + path_ + " was removed during the run; it was made again";
    return {};
}

std::optional<std::uint64_t> TScratchDir::FreeBytes() const {
    ULARGE_INTEGER available;
    if (!::GetDiskFreeSpaceExW(Widen(path_).c_str(), &available, nullptr, nullptr)) return std::nullopt;
    return static_cast<std::uint64_t>(available.QuadPart);
}

bool TScratchDir::Contains(const std::string& path) const {
    const std::optional<TFileIdentity> mine = IdentityOf(AsHandle(fd_));
    if (!mine) return false;
    // From the path's absolute form up, each folder that exists against ours;
    // a link on the way is followed, as opening the path would.
    const std::wstring wide = Widen(path.empty() ? "." : path);
    const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return false;
    std::wstring full(n, L'\0');
    full.resize(::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr));
    for (std::wstring at = full;;) {
        if (IdentityOf(Narrow(at)) == mine) return true;
        const std::size_t slash = at.find_last_of(L"\\/");
        if (slash == std::wstring::npos || (slash + 1 >= at.size() && slash <= 2)) return false;
        at = at.substr(0, slash);
        if (at.size() == 2 && at[1] == L':') at += L'\\';
    }
}

void TScratchDir::RemoveSelf() {
    // Our own handle holds the folder against removal: it goes first.
    if (fd_ != kNoHandle) ::CloseHandle(AsHandle(fd_));
    fd_ = kNoHandle;
    ::RemoveDirectoryW(Widen(path_).c_str());
}

}  // namespace tavro::platform
