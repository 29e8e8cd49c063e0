// What a run does once its rounds are over: shrinks the first failing input
// (--shrink) and hands over the slowest one (--find-slowest), saying so in
// notes on the report.
#pragma once

#include <cstdint>

#include "engine/cases/input_shrinker.h"
#include "engine/run/round_findings.h"
#include "engine/run/run_options.h"
#include "engine/run/run_source.h"

namespace tavro {

namespace platform {
class TScratchDir;
class TStopEvent;
}  // namespace platform

struct TAfterRounds {
    const TRunOptions& options;
    platform::TScratchDir& scratch;  // the run's own; candidates run in it
    const platform::TStopEvent& stop;
    std::uint32_t timeLimitMs;
};

// Returns why the tool could not go on, or "".
std::string RunAfterRounds(const TAfterRounds& run, TRunSource& window, const TRoundFindings& findings,
                           TReportSink& report);

}  // namespace tavro
