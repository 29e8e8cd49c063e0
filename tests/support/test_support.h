// Small helpers shared by the tests: temporary folders, files, fixture paths.
#pragma once

#include <string>
#include <vector>

#include "engine/run/run_source.h"

namespace tavro::test {

// Path of a fixture program built from tests/programs.
std::string Fixture(const std::string& name);

// A fresh folder under /tmp, removed with everything in it at the end.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool PathExists(const std::string& path);
bool ProcessExists(int pid);
// Waits up to a few seconds for the process to disappear.
bool ProcessGoneSoon(int pid);
// Live processes whose command line holds `text`.
std::vector<int> ProcessesMentioning(const std::string& text);
// The same after giving killed ones a few seconds to go.
std::vector<int> ProcessesLeftMentioning(const std::string& text);

// A report that keeps everything it was given.
struct TRecordingSink final : TReportSink {
    std::vector<std::string> lines;
    std::vector<TRoundResult> rounds;
    std::vector<std::string> warnings;
    int clears = 0;
    void Clear() override {
        ++clears;
        lines.clear();
    }
    void AddLine(const std::string& text) override { lines.push_back(text); }
    void RoundFinished(const TRoundResult& result) override { rounds.push_back(result); }
    void Warning(const std::string& text) override { warnings.push_back(text); }
};

}  // namespace tavro::test
