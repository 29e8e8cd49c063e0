// The rounds of a run: one worker type, run on this thread or on several
// threads, each worker in a scratch folder of its own; the report stays in
// round order either way.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/platform/scratch_dir.h"
#include "engine/platform/stop_event.h"
#include "engine/report/result_file.h"
#include "engine/run/round_runner.h"
#include "engine/run/run_options.h"
#include "engine/run/run_source.h"

namespace tavro {

class TKeptCases;

// What a round is run with, read from the front end when the round starts.
struct TRoundInputs {
    TRoundCommands commands;
    bool ignoreSpace = false;
};

// How the rounds ended.
struct TLoopEnd {
    // The first round that did not complete because of a stop, if any.
    std::optional<std::uint32_t> stoppedAt;
    // Why the tool could not go on, when it could not.
    std::string cannotRun;
};

class TRoundLoop {
public:
    using TInputsFor = std::function<TRoundInputs(std::uint32_t round, std::uint64_t seed)>;
    using TSaveResult = std::function<bool()>;

    // One stop event per worker. With one worker, rounds run in `root`.
    TRoundLoop(const TRunOptions& options, platform::TScratchDir& root,
               const std::vector<std::unique_ptr<platform::TStopEvent>>& stops, const std::atomic<bool>& userStop)
        : options_(options), root_(root), stops_(stops), userStop_(userStop) {}

    // `inputsFor` is called under a lock, one round at a time, in round
    // order, with the round's seed (RoundSeedOf). Headers go to `resultFile` while `saveResult` says so: as each
    // round starts with one worker, as each is reported with several. With
    // stop on failure, rounds after the lowest failing one are cut short and
    // dropped.
    TLoopEnd Run(const TRunSettings& settings, const TInputsFor& inputsFor, const TSaveResult& saveResult,
                 TResultFile& resultFile, TReportSink& report);

private:
    class TDesk;
    void Work(TDesk& desk, unsigned k, TKeptCases& kept);

    const TRunOptions& options_;
    platform::TScratchDir& root_;
    const std::vector<std::unique_ptr<platform::TStopEvent>>& stops_;
    const std::atomic<bool>& userStop_;
};

}  // namespace tavro
