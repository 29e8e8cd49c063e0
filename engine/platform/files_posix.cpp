#include "engine/platform/files.h"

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

int TFileHandle::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void TFileHandle::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string ErrorText(int errnum) { return std::strerror(errnum); }

namespace {

// Keeps descriptors 0-2 free for the standard streams of the programs we start,
// even when the tool itself was started with one of them closed.
int AboveStandardStreams(int fd) {
    if (fd < 0 || fd > 2) return fd;
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    int saved = errno;
    ::close(fd);
    errno = saved;
    return moved;
}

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

TOpenResult CreateForWriting(const std::string& path) {
    return OpenWith(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

TOpenResult CreateForReadWrite(const std::string& path) {
    return OpenWith(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
}

long ReadSome(int fd, void* buffer, std::size_t size) {
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

bool WriteAll(int fd, const void* data, std::size_t size, std::string* error) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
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

std::string CopyFile(const std::string& from, const std::string& to) {
    TOpenResult in = OpenForReading(from);
    if (!in.file.IsOpen()) return from + ": " + in.error;
    // O_EXCL: a kept file never replaces something already there.
    TOpenResult out = OpenWith(to, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (!out.file.IsOpen()) return to + ": " + out.error;
    char buffer[1 << 16];
    for (;;) {
        long n = ReadSome(in.file.Fd(), buffer, sizeof buffer);
        if (n < 0) return from + ": " + ErrorText(errno);
        if (n == 0) return {};
        std::string error;
        if (!WriteAll(out.file.Fd(), buffer, static_cast<std::size_t>(n), &error))
            return to + ": " + error;
    }
}

}  // namespace tavro::platform
