#include "engine/run/round_loop.h"

#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "engine/run/comparison_run.h"
#include "engine/cases/kept_cases.h"
#include "engine/programs/placeholders.h"

namespace tavro {

namespace {

constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
// How far workers may run ahead of the report, so that one slow round does not
// pile up the results of all the others in memory.
constexpr std::uint64_t kRoundsAheadPerWorker = 32;

struct TFinishedRound {
    TRoundResult result;
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
};

// What the workers and the reporting thread share, under one lock.
struct TSharedState {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::uint64_t, TFinishedRound> finished;  // by round index, until reported
    std::uint64_t next = 0;                            // next round index to hand out
    std::uint64_t reported = 0;                        // rounds reported so far
    std::uint64_t lastToReport = kNone;                // nothing after it is reported
    std::vector<std::uint64_t> current;                // each worker's round index, or kNone
    unsigned running = 0;
    bool over = false;                                 // nothing more will be reported
    std::string setupError;                            // a worker could not get its folder
};

}  // namespace

TLoopEnd TRoundLoop::Run(const TRunSettings& settings, const TInputsFor& inputsFor, const TSaveResult& saveResult,
                         TResultFile& resultFile, TReportSink& report) {
    const std::uint64_t count = settings.repeatCount;
    const unsigned jobs = static_cast<unsigned>(stops_.size());
    const bool headersAtStart = jobs == 1;  // round order is hand-out order
    TSharedState shared;
    shared.current.assign(jobs, kNone);
    shared.running = jobs;

    // Cuts short the rounds after `index`, which are not to be reported.
    auto endAfter = [&](std::uint64_t index) {
        if (index >= shared.lastToReport) return;
        shared.lastToReport = index;
        for (unsigned j = 0; j < jobs; ++j)
            if (shared.current[j] != kNone && shared.current[j] > index) stops_[j]->Raise();
    };

    TKeptCases kept(options_.keepDir, options_.keepMax, options_.shownNames.keepMax);
    TLoopEnd end;
    // Reports one finished round; false when the run ends with it.
    auto deliver = [&](TFinishedRound& round) {
        if (!headersAtStart && saveResult()) resultFile.WriteRoundHeader(round.result.round);
        for (const std::string& text : round.warnings) report.Warning(text);
        for (const std::string& text : round.lines) report.AddLine(text);
        if (!round.result.cannotRun.empty()) {
            end.cannotRun = round.result.cannotRun;
            return false;
        }
        report.RoundFinished(round.result);
        if (options_.stopOnFailure && round.result.Failed()) {
            report.AddLine(FirstFailureLine(round.result));
            return false;
        }
        return true;
    };
    // With one worker the rounds run on this thread and their lines reach the
    // report as they come, so a long stage shows the lines before it.
    const bool direct = jobs == 1;

    auto worker = [&](unsigned k) {
        std::optional<platform::TScratchDir> own;
        if (jobs > 1) {
            std::string error;
            std::optional<platform::TScratchDir> opened =
                platform::TScratchDir::Open("job-" + std::to_string(k + 1), false, error, &root_);
            if (opened) own.emplace(std::move(*opened));
            if (!own) {
                std::lock_guard lock(shared.mutex);
                if (shared.setupError.empty()) shared.setupError = error;
                --shared.running;
                shared.changed.notify_all();
                return;
            }
        }
        platform::TScratchDir& dir = own ? *own : root_;
        TRoundRunner runner(dir, *stops_[k], options_, &kept);
        for (;;) {
            std::uint64_t index;
            TFinishedRound done;
            TRoundInputs inputs;
            {
                std::unique_lock lock(shared.mutex);
                // Whoever runs the round being waited for wakes this up as it ends.
                shared.changed.wait(lock, [&] {
                    return shared.next < shared.reported + kRoundsAheadPerWorker * jobs || userStop_.load() ||
                           shared.over;
                });
                if (shared.next >= count || shared.next > shared.lastToReport || userStop_.load() || shared.over)
                    break;
                index = shared.next++;
                shared.current[k] = index;
                done.result.round = static_cast<std::uint32_t>(options_.firstRound + index);
                if (headersAtStart && saveResult()) resultFile.WriteRoundHeader(done.result.round);
                inputs = inputsFor(done.result.round);
            }
            if (options_.expandPlaceholders) done.result.seed = RoundSeed(options_.seed, done.result.round);
            bool complete = runner.Run(
                done.result.round, inputs.commands, settings.timeLimitMs, inputs.ignoreSpace,
                [&](const std::string& text) { direct ? report.AddLine(text) : done.lines.push_back(text); },
                [&](const std::string& text) { direct ? report.Warning(text) : done.warnings.push_back(text); },
                done.result);
            if (direct) {
                if (!complete && done.result.cannotRun.empty()) {
                    if (userStop_.load()) end.stoppedAt = done.result.round;
                    break;
                }
                if (!deliver(done)) break;
                std::lock_guard lock(shared.mutex);
                ++shared.reported;
                continue;
            }
            std::lock_guard lock(shared.mutex);
            shared.current[k] = kNone;
            const bool cannotRun = !done.result.cannotRun.empty();
            if (!complete && !cannotRun) {
                // Cut short by a stop; its lines are not reported.
                shared.changed.notify_all();
                break;
            }
            const bool failed = done.result.Failed();
            shared.finished.emplace(index, std::move(done));
            if (cannotRun || (options_.stopOnFailure && failed)) endAfter(index);
            shared.changed.notify_all();
            if (cannotRun) break;
        }
        if (own) own->RemoveSelf();
        std::lock_guard lock(shared.mutex);
        --shared.running;
        shared.changed.notify_all();
    };

    if (direct) {
        worker(0);
        if (!end.stoppedAt && end.cannotRun.empty() && userStop_.load() && shared.reported < count)
            end.stoppedAt = static_cast<std::uint32_t>(options_.firstRound + shared.reported);
        return end;
    }
    std::vector<std::thread> workers;
    for (unsigned k = 0; k < jobs; ++k) workers.emplace_back(worker, k);

    for (std::uint64_t index = 0; index < count; ++index) {
        TFinishedRound round;
        {
            std::unique_lock lock(shared.mutex);
            shared.changed.wait(lock, [&] { return shared.finished.count(index) || shared.running == 0; });
            auto it = shared.finished.find(index);
            if (it == shared.finished.end()) {
                if (!shared.setupError.empty()) end.cannotRun = shared.setupError;
                else if (userStop_.load()) end.stoppedAt = static_cast<std::uint32_t>(options_.firstRound + index);
                break;
            }
            round = std::move(it->second);
            shared.finished.erase(it);
            ++shared.reported;
            shared.changed.notify_all();
        }
        if (!deliver(round)) break;
    }
    {
        // Nothing more is reported: let the workers go.
        std::lock_guard lock(shared.mutex);
        endAfter(0);
        shared.over = true;
        shared.changed.notify_all();
    }
    for (std::thread& t : workers) t.join();
    return end;
}

}  // namespace tavro
