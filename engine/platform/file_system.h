// Folders and file facts beyond opening files: what the build cache needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavro::platform {

// A new, empty folder named `prefix` plus six random characters; the reason
// on failure.
struct TUniqueDirectory {
    std::string path;  // empty on failure
    std::string error;
};
TUniqueDirectory MakeUniqueDirectory(const std::string& prefix);

// Removes the folder and everything in it; whether it is gone.
bool RemoveTree(const std::string& path);

enum class TRenameResult { Done, TargetExists, Failed };
// Moves `from` to `to` in one step; a folder already at `to` is left alone.
TRenameResult RenameDirectory(const std::string& from, const std::string& to);

// Moves the file `from` to `to` in one step, replacing what is there: a
// reader of `to` sees the old file or the new one, never part of one. The
// reason on failure.
std::string MoveFileOver(const std::string& from, const std::string& to);

// The absolute path with every symbolic link resolved; nothing when it does not exist.
std::optional<std::string> ResolvedPath(const std::string& path);

// The path from the root, with the current folder put before a relative one;
// links are left as they are.
std::string AbsolutePath(const std::string& path);
bool IsAbsolutePath(const std::string& path);

// What tells one version of a file from another without reading it.
struct TFileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
};
std::optional<TFileStamp> FileStamp(const std::string& path);

// The whole file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
// Creates or empties the file and writes `bytes`; the reason on failure.
std::string WriteWholeFile(const std::string& path, const std::string& bytes);

// The names of the regular files in the folder (links to one included), in
// no particular order; on failure nothing and the reason in `error`.
std::optional<std::vector<std::string>> RegularFileNames(const std::string& folder, std::string& error);
// The names of the folders in the folder (not links to one), in no particular
// order; empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& folder);

// Seconds since the file or folder was last modified; nothing when it does not exist.
std::optional<std::int64_t> SecondsSinceModified(const std::string& path);
// The bytes still free for the tool on the disk holding `path`.
std::optional<std::uint64_t> FreeBytes(const std::string& path);
// What a folder entry is, links followed (a link to nothing is Other).
enum class TEntryKind { RegularFile, Folder, Other };
struct TFolderEntry {
    std::string name;
    TEntryKind kind;
};
// The folder's entries but "." and "..", in no particular order; on failure
// nothing and the reason in `error`.
std::optional<std::vector<TFolderEntry>> FolderEntries(const std::string& folder, std::string& error);

}  // namespace tavro::platform
