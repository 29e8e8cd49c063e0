#include "engine/cases/kept_cases.h"

#include <algorithm>

#include "engine/platform/files.h"

namespace tavro {

namespace {

std::string Joined(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files) text += (text.empty() ? "" : " ") + file;
    return text;
}

}  // namespace

void TKeptCases::Keep(const std::vector<TPart>& parts, const std::function<void(const std::string&)>& line,
                      TRoundResult& result) {
    if (parts.empty()) return;
    const std::uint64_t size = platform::RegularFileSize(*parts[0].file).value_or(0);
    // One case at a time, so two workers never choose the same name or the same case to drop.
    std::lock_guard lock(mutex_);
    auto largest = kept_.end();
    if (kept_.size() >= max_) {
        largest = std::max_element(kept_.begin(), kept_.end(), [](const TCase& a, const TCase& b) {
            return a.inputBytes != b.inputBytes ? a.inputBytes < b.inputBytes : a.round < b.round;
        });
        if (size >= largest->inputBytes) {
            result.crowdedOut = true;
            line("Not kept: " + std::to_string(kept_.size()) + " cases are kept already (" + maxName_ + " " +
                 std::to_string(max_) + "), none larger than this one.\n");
            return;
        }
    }
    const std::string base = folder_ + "/round-" + std::to_string(result.round);
    auto taken = [&](const std::string& stem) {
        return std::any_of(parts.begin(), parts.end(),
                           [&](const TPart& part) { return platform::Exists(stem + part.extension); });
    };
    std::string stem = base;
    // Never replace a case kept before: take the first free name.
    for (int n = 2; taken(stem); ++n) stem = base + "-" + std::to_string(n);
    for (const TPart& part : parts) {
        const std::string to = stem + part.extension;
        platform::TOpenResult source = platform::ReadFromStart(*part.file);
        std::string error = source.file.IsOpen() ? platform::CopyToNewFile(source.file, to) : source.error;
        if (!error.empty()) {
            // A case with a part missing is no case: take back what was kept of it.
            for (const std::string& kept : result.keptFiles) platform::RemoveFile(kept);
            result.keptFiles.clear();
            line("Cannot keep the round's files (" + error + ").\n");
            return;
        }
        result.keptFiles.push_back(to);
    }
    line("Kept: " + Joined(result.keptFiles) + "\n");
    if (largest != kept_.end()) {
        for (const std::string& file : largest->files) platform::RemoveFile(file);
        result.droppedFiles = largest->files;
        line("Dropped a larger case kept before: " + Joined(largest->files) + " (" + maxName_ + " " +
             std::to_string(max_) + ").\n");
        kept_.erase(largest);
    }
    kept_.push_back({size, result.round, result.keptFiles});
}

}  // namespace tavro
