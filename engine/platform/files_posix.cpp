#include "engine/platform/files.h"

#include "engine/platform/above_standard_streams_posix.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro::platform {

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

TNativeHandle TFileHandle::Release() {
    TNativeHandle fd = fd_;
    fd_ = kNoHandle;
    return fd;
}

void TFileHandle::Close() {
    if (fd_ >= 0) ::close(static_cast<int>(fd_));
    fd_ = kNoHandle;
}

std::string ErrorText(int errnum) { return std::strerror(errnum); }

std::string LastErrorText() { return std::strerror(errno); }

void UseBinaryStandardStreams() {}

namespace {

TOpenResult OpenWith(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    fd = AboveStandardStreams(fd);
    if (fd < 0) return {TFileHandle(), ErrorText(errno)};
    return {TFileHandle(fd), {}};
}

}  // namespace

TOpenResult OpenForReading(const std::string& path) { return OpenWith(path, O_RDONLY); }

TOpenResult OpenRegularForReading(const std::string& path) {
    // O_NONBLOCK: opening a FIFO otherwise waits for a writer, deaf to signals
    // the tool handles; O_NOCTTY: a terminal never becomes the tool's.
    TOpenResult opened = OpenWith(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!opened.file.IsOpen()) return opened;
    struct stat info {};
    if (::fstat(opened.file.Native(), &info) != 0) return {TFileHandle(), ErrorText(errno)};
    if (!S_ISREG(info.st_mode)) {
        const char* kind = S_ISFIFO(info.st_mode)                           ? "a FIFO"
                           : S_ISDIR(info.st_mode)                          ? "a folder"
                           : S_ISSOCK(info.st_mode)                         ? "a socket"
                           : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                                                                            : "of another kind";
        return {TFileHandle(), std::string("not a regular file: ") + kind};
    }
    // Reads of a regular file never wait; the flag off keeps them plain.
    ::fcntl(opened.file.Native(), F_SETFL, ::fcntl(opened.file.Native(), F_GETFL) & ~O_NONBLOCK);
    return opened;
}

TOpenResult CreateForWriting(const std::string& path) { return OpenWith(path, O_WRONLY | O_CREAT | O_TRUNC, 0666); }

TOpenResult CreateForReadWrite(const std::string& path) { return OpenWith(path, O_RDWR | O_CREAT | O_TRUNC, 0666); }

long ReadSome(TNativeHandle file, void* buffer, std::size_t size) {
    ssize_t n;
    do {
        n = ::read(static_cast<int>(file), buffer, size);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

bool WriteAll(TNativeHandle file, const void* data, std::size_t size, std::string* error) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(static_cast<int>(file), p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (error) *error = n < 0 ? ErrorText(errno) : "short write";
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool MakeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }
bool RemoveDirectory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }
bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string MakeDirectories(const std::string& path) {
    if (path.empty()) return "empty path";
    for (std::size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return ErrorText(errno);
        if (pos == std::string::npos) break;
    }
    if (!IsDirectory(path)) return "not a directory";
    return {};
}

TOpenResult ReopenForReading(const TFileHandle& file) {
    // Through /proc the open file itself is reached, not whatever its name now is.
    return OpenWith("/proc/self/fd/" + std::to_string(file.Native()), O_RDONLY);
}

TOpenResult ReadFromStart(const TFileHandle& file) {
    int fd = ::fcntl(file.Native(), F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return {TFileHandle(), ErrorText(errno)};
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        int saved = errno;
        ::close(fd);
        return {TFileHandle(), ErrorText(saved)};
    }
    return {TFileHandle(fd), {}};
}

bool SeekTo(const TFileHandle& file, std::uint64_t offset) {
    return ::lseek(static_cast<int>(file.Native()), static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

std::optional<std::uint64_t> RegularFileSize(const TFileHandle& file) {
    struct stat st;
    if (::fstat(file.Native(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::string CopyBytes(const TFileHandle& from, const TFileHandle& to, const std::string& toName) {
    char buffer[1 << 16];
    for (;;) {
        long n = ReadSome(from.Native(), buffer, sizeof buffer);
        if (n < 0) return "reading: " + ErrorText(errno);
        if (n == 0) break;
        std::string error;
        if (!WriteAll(to.Native(), buffer, static_cast<std::size_t>(n), &error)) return toName + ": " + error;
    }
    return {};
}

std::uint64_t StandardErrorFileSize() {
    struct stat st;
    if (::fstat(2, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

std::string CloseAfterWriting(TFileHandle& file) {
    // Character devices and pipes cannot be synced, and need not be.
    if (::fsync(file.Native()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) return ErrorText(errno);
    int fd = file.Release();
    if (::close(fd) != 0 && errno != EINTR) return ErrorText(errno);
    return {};
}

std::string CreatePipe(TFileHandle& readEnd, TFileHandle& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return "pipe: " + ErrorText(errno);
    readEnd = TFileHandle(AboveStandardStreams(fds[0]));
    writeEnd = TFileHandle(AboveStandardStreams(fds[1]));
    if (!readEnd.IsOpen() || !writeEnd.IsOpen()) return "pipe: " + ErrorText(errno);
    ::fcntl(readEnd.Native(), F_SETFL, O_NONBLOCK);
    return {};
}

TOpenResult OpenNullDevice(bool forWriting) { return OpenWith("/dev/null", forWriting ? O_WRONLY : O_RDONLY); }

namespace {

// Copies [from, end) of `in` to the same places of `out`.
std::string CopyRange(int in, int out, std::uint64_t from, std::uint64_t end, const std::string& toName) {
    static thread_local char buffer[1 << 16];
    while (from < end) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, end - from));
        ssize_t got;
        do {
            got = ::pread(in, buffer, want, static_cast<off_t>(from));
        } while (got < 0 && errno == EINTR);
        if (got < 0) return "reading: " + ErrorText(errno);
        if (got == 0) break;  // the file became shorter meanwhile
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::pwrite(out, buffer + done, static_cast<std::size_t>(got - done),
                                         static_cast<off_t>(from + static_cast<std::uint64_t>(done)));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return toName + ": " + (put < 0 ? ErrorText(errno) : std::string("short write"));
            done += put;
        }
        from += static_cast<std::uint64_t>(got);
    }
    return {};
}

// Copies the first `length` bytes, data only: a hole of `in` is left unwritten
// and stays a hole. A file system that cannot tell holes has all data.
std::string CopyData(int in, int out, std::uint64_t length, const std::string& toName) {
    for (std::uint64_t at = 0; at < length;) {
        off_t data = ::lseek(in, static_cast<off_t>(at), SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // nothing but a hole from here on
        off_t hole = data < 0 ? -1 : ::lseek(in, data, SEEK_HOLE);
        if (data < 0 || hole < 0) {
            data = static_cast<off_t>(at);
            hole = static_cast<off_t>(length);
        }
        const auto end = std::min<std::uint64_t>(static_cast<std::uint64_t>(hole), length);
        std::string error = CopyRange(in, out, static_cast<std::uint64_t>(data), end, toName);
        if (!error.empty()) return error;
        at = std::max<std::uint64_t>(end, at + 1);
    }
    // The length, holes at the end included.
    if (::ftruncate(out, static_cast<off_t>(length)) != 0) return toName + ": " + ErrorText(errno);
    return {};
}

// A name beside `to` that no other process, nor thread, uses at the same time.
std::string TemporaryBeside(const std::string& to) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = to.find_last_of('/');
    return (slash == std::string::npos ? std::string() : to.substr(0, slash + 1)) + "." +
           to.substr(slash == std::string::npos ? 0 : slash + 1) + ".part-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
}

}  // namespace

TNewFileCopy CopyIntoNewFile(const TFileHandle& from, const std::string& to, std::uint64_t maxBytes) {
    TNewFileCopy copy;
    struct stat info {};
    if (::fstat(from.Native(), &info) != 0) {
        copy.error = "reading: " + ErrorText(errno);
        return copy;
    }
    copy.size = static_cast<std::uint64_t>(info.st_size);
    copy.cut = copy.size > maxBytes;
    const std::string temporary = TemporaryBeside(to);
    TOpenResult out = OpenWith(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (!out.file.IsOpen()) {
        copy.error = temporary + ": " + out.error;
        return copy;
    }
    copy.error = CopyData(from.Native(), out.file.Native(), std::min(copy.size, maxBytes), to);
    // A full disk may show only when the data is written out; a kept case
    // must be whole before it takes its name.
    if (copy.error.empty() && ::fsync(out.file.Native()) != 0 && errno != EINVAL && errno != EROFS)
        copy.error = to + ": " + ErrorText(errno);
    out.file.Close();
    // link() fails when `to` exists, so a kept file is never replaced, and
    // of two runs wanting one name only one gets it.
    if (copy.error.empty() && ::link(temporary.c_str(), to.c_str()) != 0) {
        copy.targetExists = errno == EEXIST;
        copy.error = to + ": " + ErrorText(errno);
    }
    ::unlink(temporary.c_str());
    return copy;
}

std::string CopyToNewFile(const TFileHandle& from, const std::string& to) {
    const std::string temporary = TemporaryBeside(to);
    TOpenResult out = OpenWith(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (!out.file.IsOpen()) return temporary + ": " + out.error;
    std::string error = CopyBytes(from, out.file, to);
    // A full disk may show only when the data is written out; a kept case
    // must be whole before it takes its name.
    if (error.empty() && ::fsync(out.file.Native()) != 0 && errno != EINVAL && errno != EROFS)
        error = to + ": " + ErrorText(errno);
    out.file.Close();
    if (error.empty()) {
        // link() fails when `to` exists, so a kept file is never replaced.
        if (::link(temporary.c_str(), to.c_str()) != 0) error = to + ": " + ErrorText(errno);
    }
    ::unlink(temporary.c_str());
    return error;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace tavro::platform
