/*
 * Keeps a failing round's files in a folder under a cap on how many cases it holds. Keep works
 * under the lock: when the cap is reached it picks the largest case this object kept, and gives up
 * when the new input is no smaller. It then passes over a case the folder already holds byte for
 * byte (KeptBefore, comparing through SameBytes) and otherwise copies the parts under a free name
 * (KeepUnderAFreeName). The largest case is removed only after the new one is written. kept_ gains
 * only cases this object wrote, so files from other runs or from before are never dropped.
 */
#include "engine/cases/kept_cases.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/platform/file_system.h"
#include "engine/platform/files.h"
#include "engine/report/visible_bytes.h"

namespace tavro {

namespace {

std::string Joined(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files) text += (text.empty() ? "" : " ") + VisibleText(file);
    return text;
}

// Whether the file at `path` holds exactly the first `length` bytes of `part`.
bool SameBytes(const platform::TFileHandle& part, std::uint64_t length, const std::string& path) {
    platform::TOpenResult kept = platform::OpenRegularForReading(path);
    // A size that differs, or a file that cannot be opened or sized, settles it as different
    // before any byte is read, and the case is then kept anew.
    if (!kept.file.IsOpen() || platform::RegularFileSize(kept.file) != length) return false;
    platform::TOpenResult ours = platform::ReadFromStart(part);
    if (!ours.file.IsOpen()) return false;
    // thread_local lets workers compare at the same time with buffers of their own, and keeps 128
    // KiB off each thread's stack.
    static thread_local char a[1 << 16], b[1 << 16];
    for (std::uint64_t left = length; left > 0;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof a, left));
        const long got = platform::ReadSome(ours.file.Native(), a, want);
        if (got <= 0) return false;
        // A read of a regular file may come short: fill the other side to match.
        for (long have = 0; have < got;) {
            // Reads from the kept file until it holds exactly as many bytes as this piece of ours,
            // so the two pieces are compared at the same offsets.
            const long more = platform::ReadSome(kept.file.Native(), b + have, static_cast<std::size_t>(got - have));
            if (more <= 0) return false;
            have += more;
        }
        if (std::memcmp(a, b, static_cast<std::size_t>(got)) != 0) return false;
        left -= static_cast<std::uint64_t>(got);
    }
    return true;
}

}  // namespace

std::string TKeptCases::KeptBefore(const std::vector<TPart>& parts) const {
    std::string error;
    auto entries = platform::FolderEntries(folder_, error);
    if (!entries) return {};
    // The comparison below reads parts[0]; Keep returns on an empty list before calling this.
    const std::uint64_t inputBytes = platform::RegularFileSize(*parts[0].file).value_or(0);
    for (const platform::TFolderEntry& entry : *entries) {
        const std::string& name = entry.name;
        // A case is found through its input's name: only regular, non-hidden files ending in ".in"
        // with a name before it start a comparison.
        if (entry.kind != platform::TEntryKind::RegularFile || name[0] == '.' || name.size() <= 3 ||
            name.compare(name.size() - 3, 3, ".in") != 0)
            continue;
        // For example, folder "keep" and entry "round-5.in" give "keep/round-5", to which each
        // part's extension is added.
        const std::string stem = folder_ + "/" + name.substr(0, name.size() - 3);
        bool same = true;
        for (std::size_t i = 0; same && i < parts.size(); ++i) {
            const std::uint64_t size = platform::RegularFileSize(*parts[i].file).value_or(0);
            // The input is compared whole; an output only as far as a kept copy of it would reach,
            // since a kept output stops at outputMaxBytes_ bytes.
            const std::uint64_t length = i == 0 ? inputBytes : std::min(size, outputMaxBytes_);
            same = SameBytes(*parts[i].file, length, stem + parts[i].extension);
        }
        // The first match in the folder listing's order wins; later entries are not read.
        if (same) return stem;
    }
    return {};
}

std::string TKeptCases::KeepUnderAFreeName(const std::vector<TPart>& parts, TRoundResult& result,
                                           std::vector<std::string>& cuts) const {
    // For round 7 in folder "keep": "keep/round-7", then "keep/round-7-2", "keep/round-7-3" and so
    // on.
    const std::string base = folder_ + "/round-" + std::to_string(result.round);
    auto taken = [&](const std::string& stem) {
        return std::any_of(parts.begin(), parts.end(),
                           [&](const TPart& part) { return platform::Exists(stem + part.extension); });
    };
    // Removes every file listed in keptFiles and empties the list, so a half-written case leaves
    // no files behind.
    auto takeBack = [&result] {
        for (const std::string& kept : result.keptFiles) platform::RemoveFile(kept);
        result.keptFiles.clear();
    };
    // Never replace a case kept before: take the first free name. The input
    // goes first and claims its name; another run that claimed it at the same
    // moment makes this one move on to the next name.
    for (int n = 1;; ++n) {
        const std::string stem = n == 1 ? base : base + "-" + std::to_string(n);
        // A name counts as taken when any part's file exists, so a stem whose output alone remains
        // from before is passed over too.
        if (taken(stem)) continue;
        bool lostTheName = false;
        cuts.clear();
        for (std::size_t i = 0; i < parts.size() && !lostTheName; ++i) {
            const std::string to = stem + parts[i].extension;
            // Input parts are copied whole; output parts stop at outputMaxBytes_.
            const std::uint64_t limit = i == 0 ? std::numeric_limits<std::uint64_t>::max() : outputMaxBytes_;
            platform::TOpenResult source = platform::ReadFromStart(*parts[i].file);
            platform::TNewFileCopy copy;
            if (source.file.IsOpen()) copy = platform::CopyIntoNewFile(source.file, to, limit);
            else copy.error = source.error;
            // The file appeared between the check and the copy: another run claimed this name, so
            // the parts written under it are taken back and the next name is tried.
            if (copy.targetExists) {
                lostTheName = true;
            } else if (!copy.error.empty()) {
                // A case with a part missing is no case: take back what was kept of it.
                takeBack();
                return copy.error;
            } else {
                result.keptFiles.push_back(to);
                // For example, with the 16 MiB default a 20 MiB output is kept as its first
                // 16777216 bytes, and a line says so.
                if (copy.cut)
                    cuts.push_back(VisibleText(to) + " holds the first " + std::to_string(limit) + " of its " +
                                   std::to_string(copy.size) + " bytes");
            }
        }
        if (!lostTheName) return "";
        takeBack();
    }
}

void TKeptCases::Keep(const std::vector<TPart>& parts, const std::function<void(const std::string&)>& line,
                      TRoundResult& result) {
    // Nothing to keep: the result is left untouched.
    if (parts.empty()) return;
    const std::uint64_t size = platform::RegularFileSize(*parts[0].file).value_or(0);
    // One case at a time, so two workers never choose the same name or the same case to drop.
    std::lock_guard lock(mutex_);
    auto largest = kept_.end();
    // The case that would go is the one with the largest input, and among equal inputs the latest
    // round. With a cap of 2 and kept inputs of 100 bytes (rounds 3 and 9), a new 100-byte input
    // is crowded out; a 60-byte one replaces round 9.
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
    // A range run again (a batch job requeued) finds its cases there already.
    if (const std::string stem = KeptBefore(parts); !stem.empty()) {
        std::vector<std::string> files;
        for (const TPart& part : parts) files.push_back(stem + part.extension);
        line("Kept before: " + Joined(files) + "\n");
        return;
    }
    std::vector<std::string> cuts;
    if (std::string error = KeepUnderAFreeName(parts, result, cuts); !error.empty()) {
        line("Cannot keep the round's files (" + VisibleText(error) + ").\n");
        // A case that could not be kept drops nothing, so kept_ stays at the cap.
        return;
    }
    line("Kept: " + Joined(result.keptFiles) + "\n");
    for (const std::string& cut : cuts)
        line("Cut: " + cut + " (a kept output stops at the output limit, or at 16 MiB without one).\n");
    // The largest is removed only now, after the new case is on disk.
    if (largest != kept_.end()) {
        for (const std::string& file : largest->files) platform::RemoveFile(file);
        result.droppedFiles = largest->files;
        line("Dropped a larger case kept before: " + Joined(largest->files) + " (" + maxName_ + " " +
             std::to_string(max_) + ").\n");
        kept_.erase(largest);
    }
    // The new case's input size is what later cases are compared against.
    kept_.push_back({size, result.round, result.keptFiles});
}

}  // namespace tavro
