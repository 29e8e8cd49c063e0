/*
 * POSIX versions of the environment queries, done straight with the C library: arguments copied as
 * given, getenv for variables, HOME with a password-database fallback, and gethostname.
 */
#include "engine/platform/environment.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tavro::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

std::optional<std::string> EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string HostName() {
    char name[256] = {};
    // Passing one less than the zeroed buffer's size leaves a terminator even when the name is cut
    // short without one.
    if (::gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

}  // namespace tavro::platform
