/*
 * Implements the calls declared in file_system.h with POSIX calls, keeping no state between them.
 * Most functions are one system call whose failure becomes nothing, false or ErrorText(errno). The
 * folder listings open a DIR stream, skip "." and "..", and stat each entry through the joined
 * path "folder/name".
 */
#include "engine/platform/file_system.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <ctime>
#include <unistd.h>

#include "engine/platform/files.h"

namespace tavro::platform {

// mkdtemp swaps the six trailing X's for characters in place and creates the folder. For example,
// "/tmp/c-" becomes something like "/tmp/c-a1B2c3".
TUniqueDirectory MakeUniqueDirectory(const std::string& prefix) {
    std::string pattern = prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return {"", ErrorText(errno)};
    return {pattern, ""};
}

namespace {

int RemoveEntry(const char* path, const struct stat*, int, FTW*) { return ::remove(path) == 0 ? 0 : -1; }

}  // namespace

// The result of nftw is ignored and success is judged afterwards by Exists, so a tree only partly
// removed reports false; 16 is the most descriptors nftw keeps open at once.
bool RemoveTree(const std::string& path) {
    // Depth first and without following links: a link to the user's files is
    // removed, never what it points to.
    ::nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return !Exists(path);
}

TRenameResult RenameDirectory(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return TRenameResult::Done;
    // Systems differ in which of the two they report when a non-empty folder stands at `to`.
    return errno == EEXIST || errno == ENOTEMPTY ? TRenameResult::TargetExists : TRenameResult::Failed;
}

std::string MoveFileOver(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return "";
    return ErrorText(errno);
}

std::optional<std::string> ResolvedPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return std::nullopt;
    std::string out = resolved;
    std::free(resolved);
    return out;
}

bool IsAbsolutePath(const std::string& path) { return path.starts_with('/'); }

// An empty or absolute path is returned as given, as is a relative one when the working folder
// cannot be read. "a/../b" in "/home/x" becomes "/home/x/a/../b", with nothing folded.
std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    char* here = ::getcwd(nullptr, 0);
    if (!here) return path;
    std::string out = std::string(here) + "/" + path;
    std::free(here);
    return out;
}

// stat follows links, so the stamp belongs to the target. tv_sec 5 with tv_nsec 7 gives 5000000007
// ns.
std::optional<TFileStamp> FileStamp(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return TFileStamp{static_cast<std::uint64_t>(info.st_size),
                      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

std::optional<std::vector<TFolderEntry>> FolderEntries(const std::string& folder, std::string& error) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        error = ErrorText(errno);
        return std::nullopt;
    }
    std::vector<TFolderEntry> entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        TEntryKind kind = TEntryKind::Other;
        // stat follows links, so a link to a file counts as RegularFile; a dangling link fails
        // stat and stays Other.
        if (::stat((folder + "/" + name).c_str(), &info) == 0)
            kind = S_ISREG(info.st_mode)   ? TEntryKind::RegularFile
                   : S_ISDIR(info.st_mode) ? TEntryKind::Folder
                                           : TEntryKind::Other;
        entries.push_back({name, kind});
    }
    ::closedir(dir);
    return entries;
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        // Unlike FolderEntries this uses lstat, so a link to a folder is not listed.
        if (::lstat((folder + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::optional<std::int64_t> SecondsSinceModified(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    // lstat gives a link's own time, not its target's. A modification time in the future yields a
    // negative count.
    return static_cast<std::int64_t>(std::time(nullptr)) - static_cast<std::int64_t>(info.st_mtim.tv_sec);
}

std::optional<std::uint64_t> FreeBytes(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    // f_bavail counts the blocks free to unprivileged users, in units of f_frsize. For example,
    // 1000 blocks of 4096 bytes gives 4096000.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace tavro::platform
