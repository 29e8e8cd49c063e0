#include "engine/cases/test_folder_source.h"

#include <algorithm>

#include "engine/platform/file_system.h"
#include "engine/platform/files.h"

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

TTestInputs ListTestInputs(const std::string& folder) {
    TTestInputs out;
    std::string error;
    std::optional<std::vector<std::string>> names = platform::RegularFileNames(folder, error);
    if (!names) {
        out.error = error;
        return out;
    }
    std::vector<std::string> inputs;
    for (const std::string& name : *names)
        if (name.size() > 3 && name[0] != '.' && name.compare(name.size() - 3, 3, ".in") == 0) inputs.push_back(name);
    // By the name before ".in", so a second case kept for a round
    // (round-10-2.in) follows the first (round-10.in).
    std::sort(inputs.begin(), inputs.end(), [](const std::string& a, const std::string& b) {
        return NameOrderLess(a.substr(0, a.size() - 3), b.substr(0, b.size() - 3));
    });
    const std::string prefix = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
    for (const std::string& name : inputs) out.paths.push_back(prefix + name);
    return out;
}

TStageOutcome ReadTestInput(const std::string& path, const platform::TFileHandle& input) {
    TStageOutcome outcome;
    platform::TOpenResult file = platform::OpenForReading(path);
    std::string error = file.file.IsOpen() ? platform::CopyBytes(file.file, input, "the round's input") : file.error;
    if (!error.empty()) {
        outcome.kind = soCannotStart;
        outcome.reason = error;
    }
    return outcome;
}

std::string TestInputLine(const std::string& path, const TStageOutcome& outcome) {
    if (outcome.kind == soFinished) return "Reading input: " + path + ".\n";
    return "Reading input: " + path + ": cannot read (" + outcome.reason + ").\n";
}

}  // namespace tavro
