#include "engine/cases/test_folder_source.h"

#include <algorithm>

#include "engine/platform/file_system.h"
#include "engine/platform/files.h"
#include "engine/platform/stop_event.h"
#include "engine/report/visible_bytes.h"

namespace tavro {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool NameOrderLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Compare the two numbers by value: leading zeros aside, the
            // longer is the larger; of equal length, the first digit that differs.
            std::size_t si = i, sj = j;
            while (si < a.size() && a[si] == '0') ++si;
            while (sj < b.size() && b[sj] == '0') ++sj;
            std::size_t ei = si, ej = sj;
            while (ei < a.size() && IsDigit(a[ei])) ++ei;
            while (ej < b.size() && IsDigit(b[ej])) ++ej;
            if (ei - si != ej - sj) return ei - si < ej - sj;
            const int order = a.compare(si, ei - si, b, sj, ej - sj);
            if (order != 0) return order < 0;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;  // "round-01" and "round-1": still one order
}

TTestInputs ListTestInputs(const std::string& path) {
    TTestInputs out;
    if (platform::IsRegularFile(path)) {
        out.paths.push_back(path);
        return out;
    }
    std::optional<std::vector<platform::TFolderEntry>> entries = platform::FolderEntries(path, out.error);
    if (!entries) return out;
    const std::string prefix = !path.empty() && path.back() == '/' ? path : path + "/";
    std::vector<std::string> inputs;
    for (const platform::TFolderEntry& entry : *entries) {
        const std::string& name = entry.name;
        if (name.size() <= 3 || name[0] == '.' || name.compare(name.size() - 3, 3, ".in") != 0) continue;
        if (entry.kind == platform::TEntryKind::RegularFile) inputs.push_back(name);
        else out.skipped.push_back(VisibleText(prefix + name) + ": not a regular file");
    }
    // By the name before ".in", so a second case kept for a round
    // (round-10-2.in) follows the first (round-10.in).
    std::sort(inputs.begin(), inputs.end(), [](const std::string& a, const std::string& b) {
        return NameOrderLess(a.substr(0, a.size() - 3), b.substr(0, b.size() - 3));
    });
    std::sort(out.skipped.begin(), out.skipped.end());
    for (const std::string& name : inputs) out.paths.push_back(prefix + name);
    return out;
}

TStageOutcome ReadTestInput(const std::string& path, const platform::TFileHandle& input,
                            const platform::TStopEvent& stop) {
    TStageOutcome outcome;
    auto fail = [&](std::string why) {
        outcome.kind = soCannotStart;
        outcome.reason = std::move(why);
        return outcome;
    };
    // The entry was a regular file when listed; it may be anything by now.
    platform::TOpenResult file = platform::OpenRegularForReading(path);
    if (!file.file.IsOpen()) return fail(file.error);
    char buffer[1 << 16];
    for (;;) {
        // A huge file is read in pieces, so that Ctrl-C ends the run meanwhile.
        if (stop.IsRaised()) {
            outcome.kind = soStopped;
            return outcome;
        }
        const long n = platform::ReadSome(file.file.Native(), buffer, sizeof buffer);
        if (n < 0) return fail("reading: " + platform::LastErrorText());
        if (n == 0) return outcome;
        std::string error;
        if (!platform::WriteAll(input.Native(), buffer, static_cast<std::size_t>(n), &error))
            return fail("the round's input: " + error);
    }
}

std::string TestInputLine(const std::string& path, const TStageOutcome& outcome) {
    if (outcome.kind == soFinished) return "Reading input: " + VisibleText(path) + ".\n";
    return "Reading input: " + VisibleText(path) + ": cannot read (" + outcome.reason + ").\n";
}

}  // namespace tavro
