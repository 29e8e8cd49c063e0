/*
 * Keeps one or more workers, each with its own copy of the run options and its own round runner.
 * Run shares a batch's candidates out through an atomic counter, to one thread per worker in use.
 * Each result is written into the slot of its candidate's index, so the results come back in batch
 * order. Worker folders are made in the constructor and removed in the destructor.
 */
#include "engine/cases/candidate_pool.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/platform/scratch_dir.h"

namespace tavro {

// Members are built in the order they are declared. own comes first, so the runner can be given
// either that folder or the shared root. options comes before runner, which is given a reference
// to it. The constructor must read this->own, because the parameter of the same name has already
// been moved from.
struct TCandidatePool::TWorker {
    TWorker(platform::TScratchDir& dir, const platform::TStopEvent& stop, const TRunOptions& base,
            std::optional<platform::TScratchDir> own)
        : own(std::move(own)), options(base), runner(this->own ? *this->own : dir, stop, options) {}
    std::optional<platform::TScratchDir> own;
    TRunOptions options;  // the runner reads these: limits change per batch
    TRoundRunner runner;
};

TCandidatePool::TCandidatePool(platform::TScratchDir& root, const platform::TStopEvent& stop,
                               const TRunOptions& options, unsigned jobs) {
    // A single job runs in root itself, with no subfolder.
    if (jobs <= 1) {
        workers_.push_back(std::make_unique<TWorker>(root, stop, options, std::nullopt));
        return;
    }
    for (unsigned k = 0; k < jobs; ++k) {
        std::string error;
        std::optional<platform::TScratchDir> own =
            platform::TScratchDir::Open("job-" + std::to_string(k + 1), false, error, &root);
        // Stops at the first job folder that cannot be opened; the workers already made are kept.
        if (!own) break;
        workers_.push_back(std::make_unique<TWorker>(root, stop, options, std::move(own)));
    }
    if (workers_.empty()) workers_.push_back(std::make_unique<TWorker>(root, stop, options, std::nullopt));
}

TCandidatePool::~TCandidatePool() {
    // Only the workers' own job folders are removed; root is left in place.
    for (auto& worker : workers_)
        if (worker->own) worker->own->RemoveSelf();
}

std::vector<TCandidateRun> TCandidatePool::Run(std::uint32_t round, bool ignoreSpace,
                                               const std::vector<TCandidate>& batch, const TCandidateLimits& limits,
                                               const TLineCallback& warning) {
    std::vector<TCandidateRun> runs(batch.size());
    std::atomic<std::size_t> next{0};
    std::mutex warned;
    auto work = [&](TWorker& worker) {
        // Each worker's options are set at the start of every batch, by the thread that owns that
        // worker, so no two threads write the same options.
        worker.options.generatorTimeLimitMs = limits.generatorMs;
        worker.options.standardTimeLimitMs = limits.standardMs;
        worker.options.validatorTimeLimitMs = limits.validatorMs;
        worker.options.checkerTimeLimitMs = limits.checkerMs;
        worker.options.cpuTimeLimitMs = limits.contestantCpuMs;
        // Each fetch from next hands out one index to one worker, so every candidate runs exactly
        // once.
        for (std::size_t i; (i = next++) < batch.size();) {
            const TCandidate& candidate = batch[i];
            // The fixed input points into the batch and is cleared after each run, so the runner
            // never keeps a pointer past this call.
            worker.runner.UseFixedInput(candidate.input ? &*candidate.input : nullptr);
            runs[i].complete = worker.runner.Run(
                round, candidate.commands, limits.contestantMs, ignoreSpace, [](const std::string&) {},
                [&](const std::string& text) {
                    // Warnings from several threads are passed to the callback one at a time.
                    std::lock_guard lock(warned);
                    warning(text);
                },
                runs[i].result);
            worker.runner.UseFixedInput(nullptr);
        }
    };
    // An empty batch, a single candidate or a single worker runs on the calling thread. workers_
    // always holds at least one worker, because the constructor falls back to one in root.
    const std::size_t used = std::min<std::size_t>(workers_.size(), batch.size());
    if (used <= 1) {
        work(*workers_[0]);
        return runs;
    }
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < used; ++k) threads.emplace_back(work, std::ref(*workers_[k]));
    for (std::thread& t : threads) t.join();
    return runs;
}

}  // namespace tavro
