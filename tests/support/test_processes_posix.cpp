/*
 * Answers on POSIX whether a test's process is still alive and which live processes have a given
 * text in their command line, by probing with kill and reading /proc. ProcessGoneSoon and
 * ProcessesLeftMentioning repeat the one-shot checks every 10 ms up to 300 times, about three
 * seconds, so a process that was just killed has time to disappear.
 */
#include "tests/support/test_support.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tavro::test {

bool ProcessExists(int pid) {
    // Signal 0 sends nothing and only probes; EPERM means the process exists but belongs to
    // someone else, so only ESRCH counts as gone.
    if (::kill(pid, 0) != 0) return errno != ESRCH;
    // A zombie waiting for init to reap it has ended all the same.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    stat >> pidField >> name >> state;
    // If the stat file vanished between the two steps the read fails and the process counts as
    // gone.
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
        // Skips entries such as "self" whose names are not all digits.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // The arguments in cmdline are NUL-separated, so a text with a space in it cannot match
        // across two arguments.
        std::string cmdline = ReadFile(entry.path().string() + "/cmdline");
        if (cmdline.find(text) != std::string::npos && ProcessExists(std::stoi(name))) found.push_back(std::stoi(name));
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
