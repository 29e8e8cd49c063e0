/*
 * Keeps one range of a campaign in step with the shared campaign folder, and prints the `tavro
 * campaign` summary. The steps run in a fixed order: the constructor names the range; Begin reads
 * what earlier starts recorded and moves the run past it; Start forces a first progress write and
 * starts a watcher thread that polls for STOP; RoundFinished forwards each round and records
 * failing inputs; Finish, or the destructor, ends the watcher. CampaignCommand reads the folder
 * back as text or JSON.
 */
#include "cli/campaign_range.h"

#include <cinttypes>
#include <cstdio>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "engine/platform/environment.h"
#include "engine/report/failure_words.h"
#include "engine/report/report_lines.h"

namespace tavro::cli {

namespace {

// Exit statuses used by both Begin and CampaignCommand.
constexpr int kExitSame = 0;
constexpr int kExitFailures = 1;
constexpr int kExitUsage = 2;

// Often enough for a summary to be current, seldom enough for a shared disk.
constexpr auto kProgressEvery = std::chrono::seconds(3);
// How long the watcher waits between looks for STOP; a notify from Finish or the destructor cuts
// the wait short.
constexpr auto kStopCheckEvery = std::chrono::milliseconds(250);

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// "Executing Standard Program: 12ms." without the line feed.
std::string OutcomeWords(TStageKind kind, const TStageOutcome& outcome) {
    std::string line = StageLine(kind, outcome);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// With rounds 5 to 100 this gives "5–100"; a range with no last round shows nothing after the
// dash, as in "5–".
std::string RoundsOf(const TRangeProgress& range) {
    return std::to_string(range.firstRound) + "–" + (range.lastRound ? std::to_string(*range.lastRound) : "");
}

}  // namespace

TCampaignRange::TCampaignRange(const TCliOptions& options, std::optional<std::uint64_t> seed)
    : folder_(options.campaignDir),
      failures_(options, seed),
      runOptions_(options.run),
      stopOnFailure_(options.run.stopOnFailure) {
    progress_.seed = seed;
    progress_.firstRound = options.run.firstRound;
    // A last round exists only when the rounds text parsed and asked for at least one round:
    // firstRound 1 with 100 rounds gives lastRound 100, otherwise the range stays open-ended.
    if (!options.roundsError && options.settings.repeatCount > 0)
        progress_.lastRound = options.run.firstRound + (options.settings.repeatCount - 1);
    // The name is built from the span as planned, before Begin may move firstRound, so a restart
    // with the same command finds the same stored record.
    progress_.range = CampaignRangeName(options.arguments, seed, progress_.firstRound, progress_.lastRound);
    progress_.host = platform::HostName();
}

// Stops the watcher as Finish does; joinable is false when Start never ran or Finish already
// joined, so both paths are harmless together.
TCampaignRange::~TCampaignRange() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
}

std::optional<int> TCampaignRange::Begin(TCliOptions& options) {
    if (std::string error = folder_.Open(); !error.empty()) {
        std::fprintf(stderr, "tavro: %s\n", error.c_str());
        return kExitUsage;
    }
    // A STOP already present ends this start with status 0 before any round runs.
    if (folder_.StopRequested()) {
        std::fprintf(stderr, "tavro: the campaign in %s was stopped; remove %s/STOP to go on\n", folder_.Dir().c_str(),
                     folder_.Dir().c_str());
        return kExitSame;
    }
    // Whatever was planned, the first start of a range is the one that counts.
    if (std::optional<TRangeProgress> before = folder_.ReadProgress(progress_.range)) {
        progress_.roundsDone = before->roundsDone;
        progress_.failures = before->failures;
        progress_.lastRoundDone = before->lastRoundDone;
        progress_.startedUnix = before->startedUnix;
        busyBefore_ = before->busySeconds;
    }
    if (progress_.startedUnix == 0) progress_.startedUnix = UnixNow();
    if (progress_.lastRoundDone >= progress_.firstRound) {
        if (progress_.lastRound && progress_.lastRoundDone >= *progress_.lastRound) {
            std::fprintf(stderr, "tavro: rounds %s of this campaign are done already: %" PRIu64 " failures\n",
                         RoundsOf(progress_).c_str(), progress_.failures);
            // A completed range is not run again: status 0 with no stored failures, 1 otherwise.
            return progress_.failures == 0 ? kExitSame : kExitFailures;
        }
        // Resumes just after the last round reached: for range 1–100 with round 40 done,
        // firstRound becomes 41 and repeatCount 60. An open-ended range keeps its repeat count.
        const std::uint32_t next = progress_.lastRoundDone + 1;
        std::fprintf(stderr, "tavro: going on with this campaign's range after round %u\n", progress_.lastRoundDone);
        options.run.firstRound = next;
        if (progress_.lastRound) {
            options.settings.repeatCount = *progress_.lastRound - progress_.lastRoundDone;
        }
    }
    // Every failing round's input goes into the campaign.
    options.run.captureFailingInputs = true;
    // Copied again so the options RoundFinished reads match the ones the run will use.
    runOptions_ = options.run;
    return std::nullopt;
}

// report_ and stop_ are set before the forced write and before the watcher thread starts, since
// both may use them; started_ begins this start's busy time.
void TCampaignRange::Start(TReportSink& report, std::function<void()> stop) {
    report_ = &report;
    stop_ = std::move(stop);
    started_ = lastWrite_ = std::chrono::steady_clock::now();
    WriteProgress(true);
    watcher_ = std::thread([this] { Watch(); });
}

void TCampaignRange::Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!ending_) {
        wake_.wait_for(lock, kStopCheckEvery);
        if (ending_) break;
        if (folder_.StopRequested()) {
            stoppedByCampaign_ = true;
            // The lock is released before stop_ runs, so Finish and the destructor can still take
            // mutex_ to set ending_ meanwhile; returning afterwards means stop_ is called at most
            // once.
            lock.unlock();
            if (stop_) stop_();
            return;
        }
    }
}

// lastRoundDone takes the round of the latest call, not the highest round seen.
void TCampaignRange::RoundFinished(const TRoundResult& result) {
    report_->RoundFinished(result);
    progress_.lastRoundDone = result.round;
    ++progress_.roundsDone;
    if (result.Failed()) {
        ++progress_.failures;
        std::string error;
        // Only a round whose full input was captured becomes a hit; anything else is turned into a
        // warning text instead.
        if (result.inputCaptured) {
            TCampaignHit hit;
            hit.range = progress_.range;
            hit.round = result.round;
            hit.seed = progress_.seed;
            hit.category = RoundCategory(result, !runOptions_.checker.empty() || !runOptions_.interactor.empty());
            hit.words = failures_.Failure(result);
            hit.standard = OutcomeWords(skStandard, result.standard);
            hit.contestant = OutcomeWords(skContestant, result.contestant);
            hit.rerun = failures_.Rerun(result.round);
            error = folder_.RecordFailure(result.fullInput, std::move(hit));
        } else {
            error = "round " + std::to_string(result.round) + "'s input could not be read for the campaign";
        }
        // Folder errors here and in WriteProgress share warned_, so a range prints at most one
        // campaign warning.
        if (!error.empty() && !warned_) {
            report_->Warning("campaign: " + error);
            warned_ = true;
        }
        // The STOP goes into the shared folder, so every range of the campaign, this one's watcher
        // included, sees it; an error returned here is not reported.
        if (stopOnFailure_)
            folder_.RequestStop("range " + progress_.range + " failed in round " + std::to_string(result.round));
    }
    WriteProgress(false);
}

// Unforced writes happen at most once per kProgressEvery; busySeconds adds this start's steady
// time to earlier starts', e.g. 120 s stored plus 30 s now gives 150 s.
void TCampaignRange::WriteProgress(bool force) {
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastWrite_ < kProgressEvery) return;
    lastWrite_ = now;
    progress_.busySeconds = busyBefore_ + std::chrono::duration<double>(now - started_).count();
    progress_.updatedUnix = UnixNow();
    progress_.finished = progress_.lastRound && progress_.lastRoundDone >= *progress_.lastRound;
    // report_ is null until Start, so a failing write before then warns nobody.
    if (std::string error = folder_.WriteProgress(progress_); !error.empty() && !warned_ && report_) {
        report_->Warning("campaign: " + error);
        warned_ = true;
    }
}

// The watcher is joined before the last write, so stoppedByCampaign_ can no longer change when it
// is returned.
bool TCampaignRange::Finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
    WriteProgress(true);
    return stoppedByCampaign_;
}

namespace {

void PrintSummary(const std::string& dir, const TCampaignSummary& summary) {
    std::size_t finished = 0;
    for (const TRangeProgress& range : summary.ranges) finished += range.finished;
    std::printf("Campaign %s: %zu ranges (%zu finished), %" PRIu64 " rounds, %.1f rounds/s\n", dir.c_str(),
                summary.ranges.size(), finished, summary.rounds, summary.roundsPerSecond);
    for (const TRangeProgress& range : summary.ranges)
        std::printf("  rounds %s%s: %" PRIu64 " done, %" PRIu64 " failing, %.1f rounds/s%s%s\n",
                    RoundsOf(range).c_str(), range.seed ? (", seed " + std::to_string(*range.seed)).c_str() : "",
                    range.roundsDone, range.failures, range.RoundsPerSecond(),
                    range.host.empty() ? "" : (", on " + range.host).c_str(), range.finished ? ", finished" : "");
    std::printf("%zu distinct failing inputs in %" PRIu64 " failing rounds\n", summary.failures.size(),
                summary.failingRounds);
    for (const TCampaignFailure& failure : summary.failures) {
        const TCampaignHit& first = failure.hits.front();
        std::printf("  %s.in (%" PRIu64 " bytes): %zu round%s, first round %u: %s\n", failure.inputHash.c_str(),
                    failure.inputBytes, failure.hits.size(), failure.hits.size() == 1 ? "" : "s", first.round,
                    first.words.empty() ? first.category.c_str() : first.words.c_str());
        if (!first.rerun.empty()) std::printf("    Re-run: %s\n", first.rerun.c_str());
    }
    // The first entry of summary.failures is printed as the smallest, so this line relies on the
    // order Summarize returns.
    if (!summary.failures.empty())
        std::printf("Smallest failing input: %s/failures/%s.in (%" PRIu64 " bytes)\n", dir.c_str(),
                    summary.failures.front().inputHash.c_str(), summary.failures.front().inputBytes);
    if (summary.stopped)
        std::printf("Stopped%s\n", summary.stopReason.empty() ? "" : (": " + summary.stopReason).c_str());
    for (const std::string& problem : summary.unreadable) std::fprintf(stderr, "tavro: %s\n", problem.c_str());
}

nlohmann::json SummaryJson(const std::string& dir, const TCampaignSummary& summary) {
    using nlohmann::json;
    json ranges = json::array();
    for (const TRangeProgress& r : summary.ranges)
        ranges.push_back({{"range", r.range},
                          {"seed", r.seed ? json(*r.seed) : json(nullptr)},
                          {"firstRound", r.firstRound},
                          {"lastRound", r.lastRound ? json(*r.lastRound) : json(nullptr)},
                          {"lastRoundDone", r.lastRoundDone},
                          {"rounds", r.roundsDone},
                          {"failures", r.failures},
                          {"roundsPerSecond", r.RoundsPerSecond()},
                          {"host", r.host},
                          {"finished", r.finished}});
    json failures = json::array();
    for (const TCampaignFailure& f : summary.failures) {
        json hits = json::array();
        for (const TCampaignHit& h : f.hits)
            hits.push_back({{"range", h.range},
                            {"round", h.round},
                            {"seed", h.seed ? json(*h.seed) : json(nullptr)},
                            {"category", h.category},
                            {"failure", h.words},
                            {"standard", h.standard},
                            {"contestant", h.contestant},
                            {"rerun", h.rerun}});
        failures.push_back({{"input", dir + "/failures/" + f.inputHash + ".in"},
                            {"hash", f.inputHash},
                            {"bytes", f.inputBytes},
                            {"hits", std::move(hits)}});
    }
    return {{"campaign", dir},
            {"ranges", std::move(ranges)},
            {"rounds", summary.rounds},
            {"failingRounds", summary.failingRounds},
            {"roundsPerSecond", summary.roundsPerSecond},
            {"failures", std::move(failures)},
            {"stopped", summary.stopped},
            {"stopReason", summary.stopReason}};
}

}  // namespace

// Returns 0 with no recorded failures, 1 when failures exist or a stop cannot be written, and 2
// for bad words or an unusable folder.
int CampaignCommand(const std::vector<std::string>& words) {
    CLI::App app{"The campaign in DIR: its ranges, rounds and distinct failures; or a stop for every range.",
                 "tavro campaign"};
    std::string dir;
    bool stop = false, json = false;
    app.add_option("DIR", dir, "the campaign folder given to --campaign")->required();
    app.add_flag("--stop", stop, "make every range of the campaign stop at its next round");
    app.add_flag("--json", json, "print the summary as one JSON object");
    try {
        app.parse(std::vector<std::string>(words.rbegin(), words.rend()));
    } catch (const CLI::ParseError& e) {
        // app.exit prints help or the error; a help request yields 0 and exits 0, any other parse
        // error exits 2.
        const int code = app.exit(e);
        return code == 0 ? kExitSame : kExitUsage;
    }
    TCampaignFolder folder(dir);
    if (stop) {
        if (std::string error = folder.Open(); !error.empty()) {
            std::fprintf(stderr, "tavro: %s\n", error.c_str());
            return kExitUsage;
        }
        if (std::string error = folder.RequestStop("stopped by tavro campaign --stop"); !error.empty()) {
            std::fprintf(stderr, "tavro: %s\n", error.c_str());
            return kExitFailures;
        }
        return kExitSame;
    }
    const TCampaignSummary summary = folder.Summarize();
    // A folder giving no ranges and no failures but some unreadable entries is refused; a wholly
    // empty one prints an empty summary.
    if (summary.ranges.empty() && summary.failures.empty() && !summary.unreadable.empty()) {
        std::fprintf(stderr, "tavro: %s is not a campaign folder\n", dir.c_str());
        return kExitUsage;
    }
    if (json)
        std::printf("%s\n",
                    SummaryJson(dir, summary).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    else PrintSummary(dir, summary);
    return summary.failures.empty() ? kExitSame : kExitFailures;
}

}  // namespace tavro::cli
