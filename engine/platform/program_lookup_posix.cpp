/*
 * Answers, on POSIX, which file starting a program will run. A name holding a slash is used as
 * given. A bare name is searched through the colon-separated PATH, where an empty entry means the
 * current directory. FindInPath stops at the first executable regular file, and FindAllInPath
 * keeps every match in the same order.
 */
#include "engine/platform/program_lookup.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro::platform {

bool HoldsPath(const std::string& program) { return program.find('/') != std::string::npos; }

std::string PathHere(const std::string& name) { return "./" + name; }

const char* PathSeparators() { return "/"; }

std::string ProgramFile(const std::string& path) { return path; }

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // When PATH is unset a fixed list of three directories is searched; a set but empty PATH is
    // one empty entry, so only "./name" is tried.
    const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = dirs.find(':', start);
        // The last entry runs to the end of the string, so "/a::/b" tries "/a", "." and "/b" in
        // turn.
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (IsExecutableFile(candidate)) return candidate;
        if (end == std::string::npos) return std::nullopt;
        start = end + 1;
    }
}

std::vector<std::string> FindAllInPath(const std::string& name) {
    std::vector<std::string> found;
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0;;) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (IsExecutableFile(candidate)) found.push_back(candidate);
        if (end == std::string::npos) return found;
        start = end + 1;
    }
}

}  // namespace tavro::platform
