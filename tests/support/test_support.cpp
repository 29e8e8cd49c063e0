#include "tests/support/test_support.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tavro::test {

std::string Fixture(const std::string& name) { return std::string(TAVRO_FIXTURE_DIR) + "/" + name; }

TTempDir::TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavro-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TTempDir::~TTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool PathExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

bool ProcessExists(int pid) {
    if (::kill(pid, 0) != 0) return errno != ESRCH;
    // A zombie waiting for init to reap it has ended all the same.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    stat >> pidField >> name >> state;
    return stat && state != "Z";
}

bool ProcessGoneSoon(int pid) {
    for (int i = 0; i < 300; ++i) {
        if (!ProcessExists(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<int> ProcessesMentioning(const std::string& text) {
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string cmdline = ReadFile(entry.path().string() + "/cmdline");
        if (cmdline.find(text) != std::string::npos && ProcessExists(std::stoi(name)))
            found.push_back(std::stoi(name));
    }
    return found;
}

std::vector<int> ProcessesLeftMentioning(const std::string& text) {
    for (int i = 0; i < 300; ++i) {
        if (ProcessesMentioning(text).empty()) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ProcessesMentioning(text);
}

}  // namespace tavro::test
