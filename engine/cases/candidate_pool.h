// Shrinking's candidates run as rounds over several workers at once, each in
// a scratch folder of its own, with the results handed back in the order the
// candidates were given, so that what a search decides never depends on
// which worker was quicker.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/round_runner.h"

namespace tavro {

struct TCandidate {
    TRoundCommands commands;
    std::optional<std::string> input;  // given instead of the generator's
};

// Time limits of one batch, in milliseconds of wall clock.
struct TCandidateLimits {
    std::uint32_t contestantMs = 1000;
    std::uint32_t generatorMs = kNoTimeLimit, standardMs = kNoTimeLimit;
    std::uint32_t validatorMs = 10000, checkerMs = 10000;
    std::uint32_t contestantCpuMs = 0;
};

struct TCandidateRun {
    TRoundResult result;
    bool complete = false;  // false: a stop, or the tool could not go on (result.cannotRun)
};

class TCandidatePool {
public:
    // With more than one job the workers get folders "job-K" in `root`; when
    // one cannot be had the pool makes do with fewer (one, in `root`, at least).
    TCandidatePool(platform::TScratchDir& root, const platform::TStopEvent& stop, const TRunOptions& options,
                   unsigned jobs);
    ~TCandidatePool();

    unsigned Workers() const { return static_cast<unsigned>(workers_.size()); }

    std::vector<TCandidateRun> Run(std::uint32_t round, bool ignoreSpace, const std::vector<TCandidate>& batch,
                                   const TCandidateLimits& limits, const TLineCallback& warning);

private:
    struct TWorker;
    std::vector<std::unique_ptr<TWorker>> workers_;
};

}  // namespace tavro
