/*
 * Implements the platform file layer on Windows over Win32 handles, with UTF-8 paths widened
 * before each call. TFileHandle owns one handle, and the free functions take its Native() value to
 * open, read, write, seek, flush and close. Several functions share one pattern: OpenWith, then
 * ReadSome and WriteAll in 64 KiB chunks through a thread_local buffer. Results come back as an
 * empty string or TOpenResult error on success, or as the system's message text. The two copy
 * functions write into a hidden ".part-" file, flush it and then move it onto the target without
 * replacing one that already exists.
 */
#include "engine/platform/files.h"

#include "engine/platform/file_identity_win32.h"
#include "engine/platform/wide_text_win32.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace tavro::platform {

// Self-move is skipped, since Close() would otherwise drop the handle that is about to be taken
// over.
TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

// Gives up ownership without closing, so the caller must close the returned handle.
TNativeHandle TFileHandle::Release() {
    TNativeHandle handle = fd_;
    fd_ = kNoHandle;
    return handle;
}

void TFileHandle::Close() {
    // Both kNoHandle and 0 (a null HANDLE) count as "no handle", so a default or failed handle is
    // never passed to CloseHandle.
    if (fd_ != kNoHandle && fd_ != 0) ::CloseHandle(AsHandle(fd_));
    fd_ = kNoHandle;
}

// The number is treated as a Win32 error code, not a C errno value.
std::string ErrorText(int errnum) { return SystemMessage(static_cast<DWORD>(errnum)); }

std::string LastErrorText() { return SystemMessage(::GetLastError()); }

void UseBinaryStandardStreams() {
    // Buffered text is flushed before switching modes, so it is written under the mode it was
    // produced in.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

namespace {

// Handles are made non-inheritable (no SECURITY_ATTRIBUTES): a program gets
// only what is handed to it on purpose.
TOpenResult OpenWith(const std::string& path, DWORD access, DWORD disposition, DWORD flags = 0) {
    // kShareAll lets other openers read, write or delete the file while this handle is open.
    HANDLE handle = ::CreateFileW(Widen(path).c_str(), access, kShareAll, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    // LastErrorText is taken right away, before any other call can change the thread's last error.
    if (handle == INVALID_HANDLE_VALUE) return {TFileHandle(), LastErrorText()};
    return {TFileHandle(AsNative(handle)), {}};
}

bool IsDiskFile(HANDLE handle) { return ::GetFileType(handle) == FILE_TYPE_DISK; }

}  // namespace

TOpenResult OpenForReading(const std::string& path) { return OpenWith(path, GENERIC_READ, OPEN_EXISTING); }

// Returns an error for anything but a plain disk file: a directory, a device, a pipe or a
// character device. The handle opened for the check is closed when `opened` goes out of scope.
TOpenResult OpenRegularForReading(const std::string& path) {
    // Opening a pipe or a device never waits here; what it is shows once open.
    TOpenResult opened = OpenWith(path, GENERIC_READ, OPEN_EXISTING);
    if (!opened.file.IsOpen()) return opened;
    const HANDLE handle = AsHandle(opened.file.Native());
    const DWORD type = ::GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION info;
    if (type == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
        !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return opened;
    // A disk-type handle that is a directory or device, or whose information cannot be read, is
    // reported as "of another kind".
    const char* kind = type == FILE_TYPE_PIPE ? "a pipe" : type == FILE_TYPE_CHAR ? "a device" : "of another kind";
    return {TFileHandle(), std::string("not a regular file: ") + kind};
}

// CREATE_ALWAYS truncates an existing file to zero length or creates a new one.
TOpenResult CreateForWriting(const std::string& path) { return OpenWith(path, GENERIC_WRITE, CREATE_ALWAYS); }

TOpenResult CreateForReadWrite(const std::string& path) {
    return OpenWith(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
}

long ReadSome(TNativeHandle file, void* buffer, std::size_t size) {
    DWORD got = 0;
    // The request is capped at 0x7fffffff bytes, so the count read always fits in a 32-bit long.
    const DWORD want = size > 0x7fffffff ? 0x7fffffff : static_cast<DWORD>(size);
    if (::ReadFile(AsHandle(file), buffer, want, &got, nullptr)) return static_cast<long>(got);
    // The writer of a pipe went away: the end of what it wrote.
    const DWORD error = ::GetLastError();
    // Both codes mean end of data and return 0, like a read at end of file. Any other failure
    // returns -1 and leaves the last error for the caller to read.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    return -1;
}

bool WriteAll(TNativeHandle file, const void* data, std::size_t size, std::string* error) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // Chunks are capped at 1 GiB so each length fits a DWORD. The loop advances by what was
        // actually written.
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD put = 0;
        // A write that reports success but puts 0 bytes counts as failure, since the loop would
        // otherwise never end.
        if (!::WriteFile(AsHandle(file), p, chunk, &put, nullptr) || put == 0) {
            // "short write" is used only when the system recorded no error code.
            if (error) *error = put == 0 && ::GetLastError() == ERROR_SUCCESS ? "short write" : LastErrorText();
            return false;
        }
        p += put;
        size -= put;
    }
    return true;
}

bool MakeDirectory(const std::string& path) { return ::CreateDirectoryW(Widen(path).c_str(), nullptr); }
bool RemoveDirectory(const std::string& path) { return ::RemoveDirectoryW(Widen(path).c_str()); }
bool RemoveFile(const std::string& path) { return ::DeleteFileW(Widen(path).c_str()); }

namespace {

DWORD Attributes(const std::string& path) { return ::GetFileAttributesW(Widen(path).c_str()); }

// What a path names once links are followed, as stat() sees it.
std::optional<BY_HANDLE_FILE_INFORMATION> InfoFollowingLinks(const std::string& path) {
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory, and leaving out
    // FILE_FLAG_OPEN_REPARSE_POINT makes the open follow a link to its target.
    HANDLE handle = ::CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!ok) return std::nullopt;
    return info;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
    // The cheap attribute query screens out missing paths before any handle is opened.
    if (Attributes(path) == INVALID_FILE_ATTRIBUTES) return false;
    auto info = InfoFollowingLinks(path);
    return info && !(info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(info->dwFileAttributes & FILE_ATTRIBUTE_DEVICE);
}

bool IsDirectory(const std::string& path) {
    const DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // A path that is not a reparse point is judged by its own attributes. A link is judged by what
    // it leads to.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return attributes & FILE_ATTRIBUTE_DIRECTORY;
    auto info = InfoFollowingLinks(path);
    return info && (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

std::string MakeDirectories(const std::string& path) {
    // Returns "" on success, otherwise the reason.
    if (path.empty()) return "empty path";
    // Past a drive ("C:\") or a share ("\\server\share\"), which are never made.
    std::size_t from = 1;
    if (path.size() >= 2 && path[1] == ':') from = 3;
    // For a UNC path, `from` moves onto the separator after the share name, or to the end when
    // there is none.
    if (path.rfind("\\\\", 0) == 0 || path.rfind("//", 0) == 0) {
        from = path.find_first_of("\\/", 2);
        from = from == std::string::npos ? path.size() : path.find_first_of("\\/", from + 1);
    }
    // The last pass uses pos == npos, so substr takes the whole path and the final component is
    // created too.
    for (std::size_t pos = path.find_first_of("\\/", from);; pos = path.find_first_of("\\/", pos + 1)) {
        const std::string part = path.substr(0, pos);
        // A bare drive such as "C:" is skipped. A part that already exists passes when it is a
        // directory, whatever CreateDirectoryW reported.
        if (!part.empty() && part.back() != ':' && !::CreateDirectoryW(Widen(part).c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS && !IsDirectory(part))
            return LastErrorText();
        if (pos == std::string::npos) break;
    }
    // This catches a final component that exists but is a file.
    if (!IsDirectory(path)) return "not a directory";
    return {};
}

TOpenResult ReopenForReading(const TFileHandle& file) {
    // A handle of its own on the open file itself, not on whatever its name
    // now is. Wine reopens by the name the file was opened under: when that
    // now leads elsewhere, a duplicate set at the start still reads the file,
    // sharing its position with the tool's handle.
    const HANDLE original = AsHandle(file.Native());
    // ReOpenFile gives an independent handle with its own file position.
    HANDLE handle = ::ReOpenFile(original, GENERIC_READ, kShareAll, 0);
    if (handle == INVALID_HANDLE_VALUE) return {TFileHandle(), LastErrorText()};
    TFileHandle reopened(AsNative(handle));
    // If the original's identity cannot be read, `want` is empty and the check falls back even
    // when the reopen worked. The reopened handle is then closed on return.
    const std::optional<TFileIdentity> want = IdentityOf(original);
    if (want && IdentityOf(handle) == want) return {std::move(reopened), {}};
    return ReadFromStart(file);
}

TOpenResult ReadFromStart(const TFileHandle& file) {
    HANDLE copy = nullptr;
    const HANDLE self = ::GetCurrentProcess();
    // DUPLICATE_SAME_ACCESS keeps the original rights. FALSE keeps the copy non-inheritable.
    if (!::DuplicateHandle(self, AsHandle(file.Native()), self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return {TFileHandle(), LastErrorText()};
    TFileHandle result(AsNative(copy));
    LARGE_INTEGER start{};
    // The duplicate shares its file object with the original, so this seek also moves the original
    // handle's position.
    if (!::SetFilePointerEx(copy, start, nullptr, FILE_BEGIN)) return {TFileHandle(), LastErrorText()};
    return {std::move(result), {}};
}

bool SeekTo(const TFileHandle& file, std::uint64_t offset) {
    LARGE_INTEGER to;
    // Offsets above the LONGLONG range turn negative here, and the seek then fails.
    to.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(AsHandle(file.Native()), to, nullptr, FILE_BEGIN) != 0;
}

std::optional<std::uint64_t> RegularFileSize(const TFileHandle& file) {
    const HANDLE handle = AsHandle(file.Native());
    BY_HANDLE_FILE_INFORMATION info;
    // Pipes, devices and directories give nullopt rather than a size.
    if (!IsDiskFile(handle) || !::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    // High and low halves combine, so high 1 and low 5 give 4294967301.
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

std::string CopyBytes(const TFileHandle& from, const TFileHandle& to, const std::string& toName) {
    // The buffer is thread_local, so concurrent copies on different threads never share it.
    static thread_local char buffer[1 << 16];
    for (;;) {
        long n = ReadSome(from.Native(), buffer, sizeof buffer);
        // The last error still holds ReadSome's failure, because nothing has run since.
        if (n < 0) return "reading: " + LastErrorText();
        if (n == 0) break;
        std::string error;
        // Write errors are prefixed with the target's name. Read errors get "reading: ".
        if (!WriteAll(to.Native(), buffer, static_cast<std::size_t>(n), &error)) return toName + ": " + error;
    }
    return {};
}

std::uint64_t StandardErrorFileSize() {
    const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    LARGE_INTEGER size;
    // Returns 0 when standard error is missing, is not a disk file, or its size cannot be read.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !IsDiskFile(handle) || !::GetFileSizeEx(handle, &size))
        return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::string CloseAfterWriting(TFileHandle& file) {
    const HANDLE handle = AsHandle(file.Native());
    // Only files on a disk are flushed: for a pipe it would wait for the reader.
    if (IsDiskFile(handle) && !::FlushFileBuffers(handle) && ::GetLastError() != ERROR_INVALID_HANDLE &&
        ::GetLastError() != ERROR_ACCESS_DENIED)
        return LastErrorText();
    // Ownership is dropped first, so the handle is not closed a second time even when CloseHandle
    // fails.
    file.Release();
    if (!::CloseHandle(handle)) return LastErrorText();
    return {};
}

std::string CreatePipe(TFileHandle& readEnd, TFileHandle& writeEnd) {
    // Both ends blocking: on Windows a pipe is drained by a thread of its own.
    HANDLE read = nullptr, write = nullptr;
    if (!::CreatePipe(&read, &write, nullptr, 0)) return "pipe: " + LastErrorText();
    readEnd = TFileHandle(AsNative(read));
    writeEnd = TFileHandle(AsNative(write));
    return {};
}

TOpenResult OpenNullDevice(bool forWriting) {
    return OpenWith("NUL", forWriting ? GENERIC_WRITE : GENERIC_READ, OPEN_EXISTING);
}

std::string CopyToNewFile(const TFileHandle& from, const std::string& to) {
    const std::size_t slash = to.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : to.substr(0, slash + 1);
    const std::string name = to.substr(slash == std::string::npos ? 0 : slash + 1);
    // For "out\case.txt" in process 42, the temporary name is "out\.case.txt.part-42", in the same
    // folder so the move stays on one volume.
    const std::string temporary = folder + "." + name + ".part-" + std::to_string(::GetCurrentProcessId());
    // CREATE_NEW fails if the temporary name already exists, so no other file is overwritten.
    TOpenResult out = OpenWith(temporary, GENERIC_WRITE, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!out.file.IsOpen()) return temporary + ": " + out.error;
    std::string error = CopyBytes(from, out.file, to);
    // A kept case must be whole on the disk before it takes its name.
    if (error.empty() && !::FlushFileBuffers(AsHandle(out.file.Native()))) error = to + ": " + LastErrorText();
    // The handle is closed before the move renames the file.
    out.file.Close();
    // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists, so a
    // kept file is never replaced.
    if (error.empty() && !::MoveFileExW(Widen(temporary).c_str(), Widen(to).c_str(), MOVEFILE_WRITE_THROUGH))
        error = to + ": " + LastErrorText();
    // The temporary file is removed after any failure, including a failed move.
    if (!error.empty()) ::DeleteFileW(Widen(temporary).c_str());
    return error;
}

TNewFileCopy CopyIntoNewFile(const TFileHandle& from, const std::string& to, std::uint64_t maxBytes) {
    // A plain copy of the first maxBytes: holes are written out as zeros here.
    TNewFileCopy copy;
    // A source that is not a regular file gets size 0, so nothing is copied and an empty file is
    // made.
    copy.size = RegularFileSize(from).value_or(0);
    // For size 100 and maxBytes 64, 64 bytes are copied and `cut` is true.
    copy.cut = copy.size > maxBytes;
    // The shared counter makes each temporary name unique within the process, even across threads.
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = to.find_last_of("\\/");
    const std::string temporary = (slash == std::string::npos ? std::string() : to.substr(0, slash + 1)) + "." +
                                  to.substr(slash == std::string::npos ? 0 : slash + 1) + ".part-" +
                                  std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++);
    TOpenResult out = OpenWith(temporary, GENERIC_WRITE, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!out.file.IsOpen()) {
        copy.error = temporary + ": " + out.error;
        return copy;
    }
    LARGE_INTEGER start{};
    // This rewinds the caller's handle, and its position is left after the last byte copied.
    if (!::SetFilePointerEx(AsHandle(from.Native()), start, nullptr, FILE_BEGIN))
        copy.error = "reading: " + LastErrorText();
    static thread_local char buffer[1 << 16];
    for (std::uint64_t left = std::min(copy.size, maxBytes); copy.error.empty() && left > 0;) {
        const long n =
            ReadSome(from.Native(), buffer, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, left)));
        if (n < 0) copy.error = "reading: " + LastErrorText();
        // A source that turns out shorter than its size ends the copy early, with no error.
        if (n <= 0) break;
        std::string error;
        if (!WriteAll(out.file.Native(), buffer, static_cast<std::size_t>(n), &error)) copy.error = to + ": " + error;
        // After a failed write, `copy.error` is set and the loop condition stops the next pass.
        left -= static_cast<std::uint64_t>(n);
    }
    if (copy.error.empty() && !::FlushFileBuffers(AsHandle(out.file.Native())))
        copy.error = to + ": " + LastErrorText();
    out.file.Close();
    // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists: of
    // two runs wanting one name, only one gets it.
    if (copy.error.empty() && !::MoveFileExW(Widen(temporary).c_str(), Widen(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD why = ::GetLastError();
        // `targetExists` lets the caller tell a name already taken apart from other failures.
        copy.targetExists = why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS;
        copy.error = to + ": " + LastErrorText();
    }
    if (!copy.error.empty()) ::DeleteFileW(Widen(temporary).c_str());
    return copy;
}

bool SameFile(const std::string& a, const std::string& b) {
    const std::optional<TFileIdentity> first = IdentityOf(a);
    // If the first path's identity cannot be read, the result is false, even when both paths fail
    // the same way.
    return first && first == IdentityOf(b);
}

}  // namespace tavro::platform
