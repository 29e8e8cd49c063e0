// A small file system of its own, for a full or read-only disk; only root may
// mount one.
#pragma once

#include <string>
#include <sys/mount.h>
#include <sys/stat.h>

namespace tavro::test {

class TSmallDisk {
public:
    TSmallDisk(const std::string& path, const char* size) : path_(path), size_(size) {
        ::mkdir(path.c_str(), 0777);
        mounted_ = ::mount("tavro-test", path.c_str(), "tmpfs", 0, ("size=" + size_).c_str()) == 0;
    }
    ~TSmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;
    bool Mounted() const { return mounted_; }
    // From now on nothing on it can be written, root or not.
    bool MakeReadOnly() {
        return ::mount("tavro-test", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, ("size=" + size_).c_str()) == 0;
    }

private:
    std::string path_, size_;
    bool mounted_ = false;
};

}  // namespace tavro::test
