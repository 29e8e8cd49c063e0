/*
 * Checks where BuildCacheRoot puts the build cache on POSIX. An absolute XDG_CACHE_HOME wins;
 * otherwise HOME/.cache is used. Both variables are put back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/build/build_cache.h"

namespace tavro {
namespace {

TEST(BuildCacheRoot, IsUnderXdgCacheHomeOrElseTheHomeFolder) {
    // Both values are copied into strings before any setenv, because a pointer from getenv may not
    // stay valid once the environment changes.
    const char* savedXdg = std::getenv("XDG_CACHE_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_CACHE_HOME", "/var/cache/me", 1);
    EXPECT_EQ(BuildCacheRoot(), "/var/cache/me/tavro");
    // Empty or relative values are to be ignored.
    for (const char* value : {"", "relative/dir"}) {
        ::setenv("XDG_CACHE_HOME", value, 1);
        EXPECT_EQ(BuildCacheRoot(), "/home/someone/.cache/tavro") << value;
    }
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(BuildCacheRoot(), "/home/someone/.cache/tavro");
    savedXdg ? ::setenv("XDG_CACHE_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace tavro
