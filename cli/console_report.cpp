#include "cli/console_report.h"

#include <cstdio>

namespace tavro::cli {

void TConsoleReport::AddLine(const std::string& text) {
    if (broken_) return;
    // As the report box shows it: a line's trailing line feed ends that line.
    std::string line = text;
    if (line.empty() || line.back() != '\n') line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) {
        broken_ = true;
        onBrokenOutput_();
    }
}

void TConsoleReport::RoundFinished(const TRoundResult& result) {
    ++rounds_;
    if (!result.Passed()) ++failures_;
}

void TConsoleReport::Warning(const std::string& text) {
    std::fprintf(stderr, "tavro: %s\n", text.c_str());
}

}  // namespace tavro::cli
