/*
 * Writes each round's report to standard output in one of three modes: Report prints every line at
 * once, Quiet holds a round's lines and prints them only if the round fails, and Json prints one
 * object per round and drops the lines. RoundFinished also keeps the tally that SummaryLine turns
 * into the closing line. Once HandOverFailures has given it a TFailureReport, it appends each
 * failing case's description. Every write to standard output goes through Print, which stops
 * writing after the first failed write and calls the stop callback. In quiet mode on a terminal, a
 * progress line on standard error is erased before each write and redrawn after each round.
 */
#include "cli/console_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/round_json.h"
#include "engine/report/failure_words.h"
#include "engine/platform/process.h"

namespace tavro::cli {

namespace {

// As the report box shows it: a line's trailing line feed ends that line.
std::string AsLine(const std::string& text) {
    // A text that already ends in a line feed is kept as it is: "a\n" stays "a\n", "a" becomes
    // "a\n", and "" becomes "\n".
    if (!text.empty() && text.back() == '\n') return text;
    return text + '\n';
}

}  // namespace

// Progress is shown only in quiet mode with a terminal on standard error; lastProgress_ starts at
// start_, so the first progress line waits 100 ms like the rest.
TConsoleReport::TConsoleReport(TOutputMode mode, bool withSeed, std::optional<std::uint64_t> totalRounds,
                               std::function<void()> onBrokenOutput)
    : mode_(mode),
      withSeed_(withSeed),
      totalRounds_(totalRounds),
      onBrokenOutput_(std::move(onBrokenOutput)),
      progress_(mode == TOutputMode::Quiet && platform::StandardErrorIsTerminal()),
      start_(std::chrono::steady_clock::now()),
      lastProgress_(start_) {}

void TConsoleReport::Print(const std::string& text) {
    // After one failed write nothing more is written, so onBrokenOutput_ runs at most once.
    if (broken_) return;
    // Returns to the line start and erases the progress line, so report text and progress never
    // share a terminal line.
    if (progress_) std::fputs("\r\033[K", stderr);
    // Cleared first so that a failed write that sets no errno reports "short write" instead of an
    // older error.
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
    // Held until RoundFinished knows whether the round failed.
    case TOutputMode::Quiet: held_.push_back(AsLine(text)); break;
    case TOutputMode::Json: break;  // each round's object says all its lines say
    }
}

void TConsoleReport::RoundFinished(const TRoundResult& result) {
    ++tally_.rounds;
    Count(RoundCategory(result, tally_.withChecker));
    if (result.Failed()) ++tally_.failed;
    // Only the first failing round is recorded, and its re-run command is recorded only once
    // HandOverFailures has run.
    if (result.Failed() && !tally_.firstFailure) {
        tally_.firstFailure = result.round;
        if (failures_) tally_.firstFailureRerun = failures_->Rerun(result.round);
    }
    // The case is described only for a failing round, only after HandOverFailures, and only when
    // the run explains.
    const std::string handover =
        result.Failed() && failures_ && afterEveryFailure_ ? failures_->Describe(result) : std::string();
    // In JSON mode the handover text is never printed; the round's object stands alone.
    if (mode_ == TOutputMode::Json) Print(RoundJson(result, withSeed_) + "\n");
    if (mode_ == TOutputMode::Report && !handover.empty()) Print(handover);
    if (mode_ == TOutputMode::Quiet) {
        if (result.Failed()) {
            std::string text;
            for (const std::string& line : held_) text += line;
            // The held lines and the handover go out in a single Print, so they stay together.
            Print(text + handover);
        }
        // A passing round's held lines are dropped here.
        held_.clear();
    }
    ShowProgress(false);
}

void TConsoleReport::Count(const std::string& category) {
    // A linear search keeps the categories in order of first sight; a new one is appended with a
    // count of 1.
    for (auto& [name, count] : tally_.categories)
        if (name == category) {
            ++count;
            return;
        }
    tally_.categories.emplace_back(category, 1);
}

void TConsoleReport::HandOverFailures(TFailureReport failures, bool afterEveryFailure, bool withChecker) {
    failures_ = std::move(failures);
    afterEveryFailure_ = afterEveryFailure;
    tally_.withChecker = withChecker;
}

void TConsoleReport::Warning(const std::string& text) {
    if (progress_) std::fputs("\r\033[K", stderr);
    std::fprintf(stderr, "tavro: %s\n", text.c_str());
}

void TConsoleReport::Note(const std::string& text) {
    // Held lines are flushed before the note, so a note written between rounds follows the lines
    // that came before it.
    if (mode_ == TOutputMode::Quiet && !held_.empty()) {
        // The lines that came before it (the run's last words) go first.
        std::string before;
        for (const std::string& line : held_) before += line;
        held_.clear();
        Print(before);
    }
    if (mode_ != TOutputMode::Json) {
        Print(AsLine(text));
        return;
    }
    // In JSON mode the note goes to standard error, so standard output holds only the round
    // objects.
    if (progress_) std::fputs("\r\033[K", stderr);
    std::fputs(AsLine(text).c_str(), stderr);
}

void TConsoleReport::ShowProgress(bool force) {
    if (!progress_) return;
    auto now = std::chrono::steady_clock::now();
    // Unless forced, the line is redrawn at most once every 100 ms.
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
    // Only quiet mode holds lines, so only quiet mode prints here.
    if (mode_ == TOutputMode::Quiet) Print(text);
}

// With a checker and categories accepted 8, rejected 1 and time limit exceeded 1, 10 rounds, a
// first failure in round 4 and seed 7, this gives "10 rounds: 8 accepted, 1 rejected, 1 time limit
// exceeded; first failure in round 4; seed 7".
std::string SummaryLine(const TTally& t, std::optional<std::uint64_t> seed) {
    std::string out = std::to_string(t.rounds) + (t.rounds == 1 ? " round: " : " rounds: ");
    // The passing bucket and the plain failing one always show, even at 0.
    const std::string pass = t.withChecker ? "accepted" : "same", fail = t.withChecker ? "rejected" : "different";
    auto countOf = [&t](const std::string& name) {
        for (const auto& [category, count] : t.categories)
            if (category == name) return count;
        return std::uint64_t{0};
    };
    out += std::to_string(countOf(pass)) + " " + pass + ", " + std::to_string(countOf(fail)) + " " + fail;
    for (const auto& [category, count] : t.categories)
        if (category != pass && category != fail) out += ", " + std::to_string(count) + " " + category;
    out += t.firstFailure ? "; first failure in round " + std::to_string(*t.firstFailure) : "; no failure";
    if (seed) out += "; seed " + std::to_string(*seed);
    if (!t.firstFailureRerun.empty()) out += "\nRe-run it: " + t.firstFailureRerun;
    return out;
}

}  // namespace tavro::cli
