// Several rounds at once, each worker in a scratch folder of its own, the
// report still in round order.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "engine/platform/stop_event.h"
#include "engine/result_file.h"
#include "engine/round_runner.h"
#include "engine/run_options.h"
#include "engine/run_source.h"

namespace tavro {

class TParallelRounds {
public:
    using TCommandsFor = std::function<TRoundCommands(std::uint32_t round)>;

    // One stop event per worker; options.jobs workers.
    TParallelRounds(const TRunOptions& options, const TScratchFiles& root,
                    const std::vector<std::unique_ptr<platform::TStopEvent>>& stops, const std::atomic<bool>& userStop)
        : options_(options), root_(root), stops_(stops), userStop_(userStop) {}

    // `commandsFor` is called under a lock, one round at a time. With stop on
    // failure, rounds after the lowest failing one are cut short and dropped.
    void Run(const TRunSettings& settings, const TCommandsFor& commandsFor, bool ignoreSpace,
             TResultFile* resultFile, TReportSink& report);

private:
    const TRunOptions& options_;
    const TScratchFiles& root_;
    const std::vector<std::unique_ptr<platform::TStopEvent>>& stops_;
    const std::atomic<bool>& userStop_;
};

}  // namespace tavro
