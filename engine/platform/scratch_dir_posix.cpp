/*
 * Implements the scratch folder on POSIX through descriptors. Open checks the name without
 * following links and makes the folder when it is missing. It then opens the folder with
 * O_NOFOLLOW and O_DIRECTORY and, when asked, takes a non-blocking flock. Every later file
 * operation goes through fd_ with the *at calls, so the folder's name matters again only when it
 * must be made anew. The object owns fd_ and closes it when destroyed.
 */
#include "engine/platform/scratch_dir.h"

#include "engine/platform/above_standard_streams_posix.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tavro::platform {

namespace {

std::string Reason(int errnum) { return std::strerror(errnum); }

int OpenFolder(int parentFd, const std::string& name) {
    int fd;
    do {
        fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return AboveStandardStreams(fd);
}

}  // namespace

TScratchDir::TScratchDir(TScratchDir&& other) noexcept
    : path_(std::move(other.path_)),
      name_(std::move(other.name_)),
      parentFd_(other.parentFd_),
      fd_(other.fd_),
      lock_(other.lock_) {
    // Only fd_ is cleared, because the destructor closes nothing else and parentFd_ is not owned.
    other.fd_ = -1;
}

TScratchDir::~TScratchDir() {
    if (fd_ >= 0) ::close(static_cast<int>(fd_));
}

std::optional<TScratchDir> TScratchDir::Open(const std::string& name, bool lock, std::string& error,
                                             const TScratchDir* parent) {
    // With a parent, names resolve against the parent's open descriptor, not its path.
    const int parentFd = parent ? parent->fd_ : AT_FDCWD;
    const std::string path = parent ? parent->PathOf(name) : name;
    if (name.empty()) {
        error = "no scratch folder was named";
        return std::nullopt;
    }
    struct stat st;
    if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            error = "the scratch folder " + path +
                    " is a symbolic link; it is not used, so that nothing is written elsewhere";
            return std::nullopt;
        }
        if (!S_ISDIR(st.st_mode)) {
            error = "the scratch folder " + path + " exists and is not a folder";
            return std::nullopt;
        }
    } else if (::mkdirat(parentFd, name.c_str(), 0777) != 0 && errno != EEXIST) {
        error = "cannot create the scratch folder " + path + ": " + Reason(errno);
        return std::nullopt;
    }
    int fd = OpenFolder(parentFd, name);
    if (fd < 0) {
        error = errno == ELOOP || errno == ENOTDIR
                    ? "the scratch folder " + path + " is not a folder of its own (a link?); it is not used"
                    : "cannot open the scratch folder " + path + ": " + Reason(errno);
        return std::nullopt;
    }
    // With LOCK_NB a held lock fails at once with EWOULDBLOCK; the lock lasts as long as this
    // descriptor does.
    if (lock && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK ? "the scratch folder " + path + " is in use by another run"
                                   : "cannot lock the scratch folder " + path + ": " + Reason(why);
        return std::nullopt;
    }
    return TScratchDir(path, name, parentFd, fd, lock);
}

TOpenResult TScratchDir::CreateFresh(const std::string& name) {
    int fd;
    // Usually the name is free already (rounds remove their files); whatever
    // holds it otherwise is removed, never opened.
    for (int tries = 0;; ++tries) {
        fd = ::openat(fd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno == EINTR) {
            if (fd >= 0) break;
            continue;
        }
        // unlinkat without AT_REMOVEDIR cannot remove a folder, so a folder under the name ends in
        // EEXIST once more than a hundred tries have passed.
        if (errno != EEXIST || tries > 100) break;
        ::unlinkat(fd_, name.c_str(), 0);
    }
    fd = AboveStandardStreams(fd);
    if (fd < 0) return {TFileHandle(), Reason(errno)};
    return {TFileHandle(fd), {}};
}

void TScratchDir::Remove(const std::string& name) { ::unlinkat(fd_, name.c_str(), 0); }

std::string TScratchDir::RestoreName(const std::string& name, const TFileHandle& file) {
    struct stat ours, named;
    if (::fstat(file.Native(), &ours) != 0) return PathOf(name) + ": " + Reason(errno);
    // The name still stands for our file when it gives the same device and inode; a link to our
    // file does not count.
    if (::fstatat(fd_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == ours.st_dev &&
        named.st_ino == ours.st_ino)
        return {};
    TOpenResult fresh = CreateFresh(name);
    if (!fresh.file.IsOpen()) return PathOf(name) + ": " + fresh.error;
    TOpenResult from = ReadFromStart(file);
    if (!from.file.IsOpen()) return PathOf(name) + ": " + from.error;
    return CopyBytes(from.file, fresh.file, PathOf(name));
}

std::string TScratchDir::EnsureExists(std::string& warning) {
    struct stat st;
    // A removed folder still answers fstat through the open descriptor, but with a link count of
    // zero.
    if (::fstat(fd_, &st) == 0 && st.st_nlink > 0) return {};
    if (parentFd_ != AT_FDCWD) {
        // A worker's folder: made again under the run's folder.
        if (::mkdirat(parentFd_, name_.c_str(), 0777) != 0 && errno != EEXIST)
            return "cannot create the scratch folder " + path_ + " again: " + Reason(errno);
        int fd = OpenFolder(parentFd_, name_);
        if (fd < 0) return "cannot open the scratch folder " + path_ + " again: " + Reason(errno);
        ::close(fd_);
        fd_ = fd;
        warning = "the scratch folder " + path_ + " was removed during the run; it was made again";
        return {};
    }
    std::string error;
    // A top-level folder goes through Open again, repeating its checks and its lock. Its
    // descriptor is then taken over and cleared in `again`, so that its destructor does not close
    // it.
    std::optional<TScratchDir> again = Open(name_, lock_, error, nullptr);
    if (!again) return error;
    ::close(fd_);
    fd_ = again->fd_;
    again->fd_ = -1;
    warning = "the scratch folder " + path_ + " was removed during the run; it was made again";
    return {};
}

std::optional<std::uint64_t> TScratchDir::FreeBytes() const {
    struct statvfs vfs;
    if (::fstatvfs(fd_, &vfs) != 0) return std::nullopt;
    // Blocks free to unprivileged users times the fragment size: 1000 blocks of 4096 bytes give
    // 4096000.
    return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

bool TScratchDir::Contains(const std::string& path) const {
    // The deepest folder of `path` that exists, resolved, against ours.
    std::string dir = path;
    struct stat mine, st;
    if (::fstat(fd_, &mine) != 0) return false;
    for (;;) {
        // Climbs to the deepest existing folder: for "out/new/f" with only "out" present it tries
        // "out/new/f", then "out/new", then "out". A name with no slash falls back to ".".
        if (::stat(dir.empty() ? "." : dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) break;
        std::size_t slash = dir.find_last_of('/');
        if (slash == std::string::npos) {
            dir = ".";
            continue;
        }
        dir = slash == 0 ? "/" : dir.substr(0, slash);
    }
    char resolved[PATH_MAX];
    // realpath resolves links in the existing part, so a path that reaches this folder through a
    // link counts as inside it.
    if (!::realpath(dir.c_str(), resolved)) return false;
    for (std::string at = resolved;;) {
        if (::stat(at.c_str(), &st) == 0 && st.st_dev == mine.st_dev && st.st_ino == mine.st_ino) return true;
        if (at == "/" || at.empty()) return false;
        std::size_t slash = at.find_last_of('/');
        at = slash == 0 ? "/" : at.substr(0, slash);
    }
}

// Fails, with no effect, while the folder still holds files.
void TScratchDir::RemoveSelf() { ::unlinkat(parentFd_, name_.c_str(), AT_REMOVEDIR); }

}  // namespace tavro::platform
