// The folder a run works in. It is opened once and locked for the run's life;
// every file in it is made, opened and removed through the folder's handle,
// never by following a symbolic link, so nothing a program plants there can
// send the tool's writes elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/files.h"

namespace tavro::platform {

class TScratchDir {
public:
    TScratchDir(TScratchDir&& other) noexcept;
    TScratchDir& operator=(TScratchDir&&) = delete;
    TScratchDir(const TScratchDir&) = delete;
    ~TScratchDir();

    // Opens the folder `name` (under `parent`, or else the current directory),
    // making it when it is missing. A symbolic link or anything but a folder
    // is refused. With `lock`, a folder another run holds is refused too; the
    // lock goes when the handle does, a killed run's included.
    static std::optional<TScratchDir> Open(const std::string& name, bool lock, std::string& error,
                                           const TScratchDir* parent = nullptr);

    // The folder as the user named it, for messages.
    const std::string& Path() const { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

    // A new, empty file for reading and writing: whatever had the name is
    // removed first and the file is made exclusively.
    TOpenResult CreateFresh(const std::string& name);
    void Remove(const std::string& name);
    // Makes `name` stand for `file` again when a program replaced it.
    std::string RestoreName(const std::string& name, const TFileHandle& file);

    // When a program removed the folder, makes it again and says so in
    // `warning`. Returns "" or why it cannot be had.
    std::string EnsureExists(std::string& warning);
    // Free space on the folder's file system; nothing when it cannot be told.
    std::optional<std::uint64_t> FreeBytes() const;
    // Whether `path` lies in this folder (or is it).
    bool Contains(const std::string& path) const;

    // Removes the folder when it is empty; failures are of no concern.
    void RemoveSelf();

private:
    TScratchDir(std::string path, std::string name, TNativeHandle parentFd, TNativeHandle fd, bool lock)
        : path_(std::move(path)), name_(std::move(name)), parentFd_(parentFd), fd_(fd), lock_(lock) {}

    std::string path_;
    std::string name_;                    // relative to parentFd_
    TNativeHandle parentFd_ = kNoHandle;  // not owned; POSIX: AT_FDCWD for the current directory
    TNativeHandle fd_ = kNoHandle;        // the folder, open (and locked) for the run
    bool lock_ = false;
};

}  // namespace tavro::platform
