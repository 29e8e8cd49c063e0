/*
 * Implements the shared file helpers: fixture paths built from the compile-time fixture folder and
 * executable suffix, a temporary folder made unique by the engine's platform layer and removed
 * with its contents when the object is destroyed, and whole-file writing, reading and existence
 * checks that take UTF-8 paths.
 */
#include "tests/support/test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/platform/file_system.h"

namespace tavro::test {

// For example, Fixture("sum") gives TAVRO_FIXTURE_DIR + "/sum" + TAVRO_EXE_SUFFIX.
std::string Fixture(const std::string& name) { return std::string(TAVRO_FIXTURE_DIR) + "/" + name + TAVRO_EXE_SUFFIX; }

namespace {

// Paths are UTF-8 here, as in the engine; a plain std::string would be taken
// for the ANSI code page on Windows.
std::filesystem::path FsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

TTempDir::TTempDir() {
    const std::u8string temp = (std::filesystem::temp_directory_path() / "tavro-test-").u8string();
    platform::TUniqueDirectory made = platform::MakeUniqueDirectory(std::string(temp.begin(), temp.end()));
    // Throws so the test fails where the folder is made, rather than later on an empty path.
    if (made.path.empty()) throw std::runtime_error("cannot make a temporary folder: " + made.error);
    path_ = made.path;
}

TTempDir::~TTempDir() { platform::RemoveTree(path_); }

void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode leaves line ends untranslated on Windows; trunc replaces any earlier content.
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(FsPath(path), std::ios::binary);
    std::ostringstream all;
    // A file that cannot be opened gives no characters here, so the result is an empty string
    // rather than an error.
    all << in.rdbuf();
    return all.str();
}

bool PathExists(const std::string& path) {
    std::error_code ignored;
    // symlink_status makes a dangling link count as existing; any error counts as not existing.
    return std::filesystem::exists(std::filesystem::symlink_status(FsPath(path), ignored));
}

}  // namespace tavro::test
