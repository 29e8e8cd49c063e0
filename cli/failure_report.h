// The failing case handed over: what happened, the generator command that
// made the input, the input itself when it is small, and the line that runs
// that round again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "engine/run/run_options.h"
#include "engine/run/run_source.h"

namespace tavro::cli {

class TFailureReport {
public:
    // `seed` is the run's, when the generator uses one.
    TFailureReport(const TCliOptions& options, std::optional<std::uint64_t> seed);

    // The lines that follow a failing round's report, each ending in a line feed.
    std::string Describe(const TRoundResult& result) const;
    std::string Rerun(std::uint32_t round) const;
    // "wrong answer", "time limit exceeded: …": what failed, in words.
    std::string Failure(const TRoundResult& result) const;

private:
    std::vector<std::string> arguments_;
    TRunOptions options_;
    std::uint32_t contestantTimeLimitMs_;
    std::optional<std::uint64_t> seed_;
};

}  // namespace tavro::cli
