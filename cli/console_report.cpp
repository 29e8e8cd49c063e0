#include "cli/console_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/round_json.h"
#include "engine/platform/process.h"

namespace tavro::cli {

namespace {

// As the report box shows it: a line's trailing line feed ends that line.
std::string AsLine(const std::string& text) {
    if (!text.empty() && text.back() == '\n') return text;
    return text + '\n';
}

}  // namespace

TConsoleReport::TConsoleReport(TOutputMode mode, bool withSeed, std::optional<std::uint64_t> totalRounds,
                               std::function<void()> onBrokenOutput)
    : mode_(mode),
      withSeed_(withSeed),
      totalRounds_(totalRounds),
      onBrokenOutput_(std::move(onBrokenOutput)),
      progress_(mode == TOutputMode::Quiet && platform::IsTerminal(2)),
      start_(std::chrono::steady_clock::now()),
      lastProgress_(start_) {}

void TConsoleReport::Print(const std::string& text) {
    if (broken_) return;
    if (progress_) std::fputs("\r\033[K", stderr);
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        broken_ = true;
        pipeBroken_ = errno == EPIPE;
        outputError_ = errno ? std::strerror(errno) : "short write";
        onBrokenOutput_();
    }
}

void TConsoleReport::AddLine(const std::string& text) {
    switch (mode_) {
    case TOutputMode::Report: Print(AsLine(text)); break;
    case TOutputMode::Quiet: held_.push_back(AsLine(text)); break;
    case TOutputMode::Json: break;  // each round's object says all its lines say
    }
}

void TConsoleReport::RoundFinished(const TRoundResult& result) {
    ++tally_.rounds;
    if (result.verdict == TVerdict::Same) ++tally_.same;
    if (result.verdict == TVerdict::Different) ++tally_.different;
    if (result.verdict == TVerdict::CheckerFailed) ++tally_.checkerFailed;
    if (result.Failed()) ++tally_.failed;
    if (result.Failed() && !tally_.firstFailure) tally_.firstFailure = result.round;
    if (mode_ == TOutputMode::Json) Print(RoundJson(result, withSeed_) + "\n");
    if (mode_ == TOutputMode::Quiet) {
        if (result.Failed()) {
            std::string text;
            for (const std::string& line : held_) text += line;
            Print(text);
        }
        held_.clear();
    }
    ShowProgress(false);
}

void TConsoleReport::Warning(const std::string& text) {
    if (progress_) std::fputs("\r\033[K", stderr);
    std::fprintf(stderr, "tavro: %s\n", text.c_str());
}

void TConsoleReport::ShowProgress(bool force) {
    if (!progress_) return;
    auto now = std::chrono::steady_clock::now();
    if (!force && now - lastProgress_ < std::chrono::milliseconds(100)) return;
    lastProgress_ = now;
    double elapsed = std::chrono::duration<double>(now - start_).count();
    double rate = elapsed > 0 ? static_cast<double>(tally_.rounds) / elapsed : 0;
    std::string eta = "?";
    if (totalRounds_ && rate > 0)
        eta = std::to_string(static_cast<long long>(static_cast<double>(*totalRounds_ - tally_.rounds) / rate)) + "s";
    std::fprintf(stderr, "\r\033[K%llu rounds, %.1f rounds/s, %.0fs elapsed, ETA %s, %llu failed",
                 static_cast<unsigned long long>(tally_.rounds), rate, elapsed, eta.c_str(),
                 static_cast<unsigned long long>(tally_.failed));
    std::fflush(stderr);
}

void TConsoleReport::Finish() {
    if (progress_) std::fputs("\r\033[K", stderr);
    std::string text;
    for (const std::string& line : held_) text += line;
    held_.clear();
    if (mode_ == TOutputMode::Quiet) Print(text);
}

std::string SummaryLine(const TTally& t, std::optional<std::uint64_t> seed) {
    std::string out = std::to_string(t.rounds) + (t.rounds == 1 ? " round: " : " rounds: ") +
                      std::to_string(t.same) + " same, " + std::to_string(t.different) + " different";
    if (t.checkerFailed) out += ", " + std::to_string(t.checkerFailed) + " checker failed";
    out += t.firstFailure ? "; first failure in round " + std::to_string(*t.firstFailure) : "; no failure";
    if (seed) out += "; seed " + std::to_string(*seed);
    return out;
}

}  // namespace tavro::cli
