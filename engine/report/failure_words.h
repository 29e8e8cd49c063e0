// What went wrong in a round, in words a contestant acts on: the verdict a
// judge would give, with the numbers that explain it.
#pragma once

#include <string>

#include "engine/report/round_class.h"
#include "engine/run/run_options.h"
#include "engine/run/run_source.h"

namespace tavro {

// "wrong answer", "time limit exceeded: stopped after 1003 ms (limit 1000 ms;
// 998 ms of CPU time)", "runtime error: killed by SIGSEGV (segmentation
// fault; a stack overflow?)", "the standard program failed: …". Empty for a
// round that passed. `contestantTimeLimitMs` is the run's --time-limit.
std::string FailureInWords(const TRoundResult& result, const TRunOptions& options, std::uint32_t contestantTimeLimitMs);

// The one bucket the summary counts a round in: "same" or "accepted",
// "different" or "rejected", "time limit exceeded", "runtime error", …
std::string RoundCategory(const TRoundResult& result, bool withChecker);

// The line that ends a run stopped at its first failing round.
std::string FirstFailureLine(const TRoundResult& result);

}  // namespace tavro
