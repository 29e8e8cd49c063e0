// A round's whole input, for what a run does after its rounds: taken from a
// round (shrinking, the slowest input) or given to one instead of the
// generator's (shrinking's candidates).
#pragma once

#include <cstdint>
#include <string>

#include "engine/run/run_options.h"
#include "engine/run/run_source.h"
#include "engine/programs/stage.h"

namespace tavro {

namespace platform {
class TFileHandle;
}

// Whether the run needs this round's whole input: the failing round when
// shrinking, and a passing round at least as slow as `slowestSeenMicros`
// when looking for the slowest input (which it then raises).
bool WantsInput(const TRunOptions& options, const TRoundResult& result, std::int64_t& slowestSeenMicros);

// Reads the input file through a handle of its own into the result.
void CaptureInput(const platform::TFileHandle& input, TRoundResult& result);

// Writes `input` into the round's input file as a generator stage would
// have, and reports it as one that finished in no time.
TStageOutcome WriteFixedInput(const std::string& input, const platform::TFileHandle& file);

}  // namespace tavro
