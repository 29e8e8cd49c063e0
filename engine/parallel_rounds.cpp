/*
 * Runs rounds on several worker threads while the calling thread reports them in round order.
 * Workers take round indices from a shared counter under one mutex, run each one in a job folder
 * of their own, and park the result and its report lines in a map keyed by index. The reporting
 * thread waits for index 0, then 1, and so on, and moves each entry out of the map. Handing out
 * may run at most kRoundsAheadPerWorker times jobs rounds ahead of reporting. With stop on
 * failure, the lowest failing index halts handing out and raises the stop events of workers on
 * later rounds.
 */
#include "engine/parallel_rounds.h"

#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "engine/comparison_run.h"
#include "engine/placeholders.h"
#include "engine/platform/files.h"

namespace tavro {

namespace {

// Marks an idle worker in current and "no failure yet" in lowestFailure; as the maximum, every
// real index compares below it.
constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
// How far workers may run ahead of the report, so that one slow round does not
// pile up the results of all the others in memory.
constexpr std::uint64_t kRoundsAheadPerWorker = 32;

struct TFinishedRound {
    TRoundResult result;
    std::vector<std::string> lines;
};

// What the workers and the reporting thread share, under one lock.
struct TSharedState {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::uint64_t, TFinishedRound> finished;  // by round index, until reported
    std::uint64_t next = 0;                            // next round index to hand out
    std::uint64_t reported = 0;                        // rounds reported so far
    // Index of the lowest failing round under stopOnFailure; no index after it is handed out.
    std::uint64_t lowestFailure = kNone;
    std::vector<std::uint64_t> current;                // each worker's round index, or kNone
    // Workers not yet exited; the reporter stops waiting once this reaches 0.
    unsigned running = 0;
};

}  // namespace

void TParallelRounds::Run(const TRunSettings& settings, const TCommandsFor& commandsFor, bool ignoreSpace,
                          TResultFile* resultFile, TReportSink& report) {
    const std::uint64_t count = settings.repeatCount;
    const unsigned jobs = static_cast<unsigned>(stops_.size());
    TSharedState shared;
    shared.current.assign(jobs, kNone);
    shared.running = jobs;

    auto worker = [&](unsigned k) {
        // Worker k uses root/job-(k+1), so worker 0 works in root/job-1.
        TScratchFiles files(root_.dir + "/job-" + std::to_string(k + 1));
        platform::MakeDirectory(files.dir);
        TRoundRunner runner(files, *stops_[k], options_);
        for (;;) {
            std::uint64_t index;
            TFinishedRound done;
            TRoundCommands commands;
            {
                std::unique_lock lock(shared.mutex);
                // Whoever runs the round being waited for wakes this up as it ends.
                shared.changed.wait(lock, [&] {
                    // With 4 jobs, up to 128 rounds may be handed out beyond those reported.
                    return shared.next < shared.reported + kRoundsAheadPerWorker * jobs || userStop_.load();
                });
                // Once a failure is recorded, next is already past its index, so every later index
                // is refused.
                if (shared.next >= count || shared.next > shared.lowestFailure || userStop_.load()) break;
                index = shared.next++;
                shared.current[k] = index;
                done.result.round = static_cast<std::uint32_t>(options_.firstRound + index);
                // Commands are fetched inside the lock, but the round runs outside it, so the
                // programs of different workers run at the same time.
                commands = commandsFor(done.result.round);
            }
            if (options_.expandPlaceholders) done.result.seed = RoundSeed(options_.seed, done.result.round);
            // ignoreSpace is fixed for the whole run here, while the sequential path asks the
            // window each round. Lines are gathered in done.lines rather than reported, so that
            // the report keeps round order.
            bool complete = runner.Run(
                done.result.round, commands, settings.timeLimitMs, [ignoreSpace] { return ignoreSpace; },
                [&done](const std::string& text) { done.lines.push_back(text); }, done.result);
            std::lock_guard lock(shared.mutex);
            shared.current[k] = kNone;
            // A round that was not completed is never stored; its index stays missing, and the
            // reporter stops there once no worker is left.
            if (!complete) break;
            const bool failed = done.result.Failed();
            shared.finished.emplace(index, std::move(done));
            if (options_.stopOnFailure && failed && index < shared.lowestFailure) {
                shared.lowestFailure = index;
                // Later rounds can no longer be reported: cut them short.
                for (unsigned j = 0; j < jobs; ++j)
                    if (shared.current[j] != kNone && shared.current[j] > index) stops_[j]->Raise();
            }
            // Wakes both the reporter, which waits for its index, and any worker waiting for the
            // window to open.
            shared.changed.notify_all();
        }
        platform::RemoveDirectory(files.dir);
        std::lock_guard lock(shared.mutex);
        // The reporter's wait also ends when running reaches 0, so it cannot wait forever for an
        // index that no worker will fill.
        --shared.running;
        shared.changed.notify_all();
    };

    std::vector<std::thread> workers;
    for (unsigned k = 0; k < jobs; ++k) workers.emplace_back(worker, k);

    for (std::uint64_t index = 0; index < count; ++index) {
        TFinishedRound round;
        {
            std::unique_lock lock(shared.mutex);
            shared.changed.wait(lock, [&] { return shared.finished.count(index) || shared.running == 0; });
            auto it = shared.finished.find(index);
            // The index is missing with every worker gone, so the round was stopped or cut short,
            // and reporting ends here.
            if (it == shared.finished.end()) break;
            round = std::move(it->second);
            shared.finished.erase(it);
            // Each reported round widens the window by one; the notify lets a waiting worker take
            // the next index.
            ++shared.reported;
            shared.changed.notify_all();
        }
        // Writing happens outside the lock, so workers are not held up by the report.
        if (resultFile) resultFile->WriteRoundHeader(round.result.round);
        for (const std::string& text : round.lines) report.AddLine(text);
        report.RoundFinished(round.result);
        if (options_.stopOnFailure && round.result.Failed()) {
            report.AddLine(FirstFailureLine(round.result));
            break;
        }
    }
    // The workers use shared, which lives on this stack, so they are joined before Run returns.
    for (std::thread& t : workers) t.join();
}

}  // namespace tavro
