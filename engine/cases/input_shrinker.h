// Shrinking a failing round's input: the smallest input found that still
// fails the same way (the same kind of verdict). First by the generator's own
// knobs (each {a..b} and each plain number of its command, small to large),
// then by delta debugging over test cases, lines, tokens and the characters
// of long tokens, lowering the counts that stand for what was removed, and
// by numbers made smaller. Candidates run in parallel, but each decision takes
// the first failing candidate in a fixed order, so a seed gives one result.
// What is kept fails the same way every time it is run again.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/run/round_runner.h"
#include "engine/run/run_source.h"

namespace tavro {

namespace platform {
class TScratchDir;
class TStopEvent;
}  // namespace platform

struct TShrinkTarget {
    TRoundResult failing;           // its whole input captured
    std::string generatorTemplate;  // the generator's line as typed; empty: nothing to size
    TRoundCommands commands;        // as the failing round ran them
    std::uint64_t roundSeed = 0;
    bool expandPlaceholders = false;
    std::uint32_t timeLimitMs = 1000;
    bool ignoreSpace = false;
};

// Runs a candidate is confirmed by: every one must fail the same way.
inline constexpr unsigned kConfirmingRuns = 3;

struct TShrinkOutcome {
    std::string input;             // the smallest failing input found; the original when none
    std::string madeBy;            // the generator command that made the input before cutting; "" : none
    bool cut = false;              // delta debugging or smaller values changed it after that
    std::uint64_t candidates = 0;  // candidate rounds run
    bool outOfTime = false;        // the budget ended the search
    bool stopped = false;          // the user did
    std::string cannotRun;         // the tool could not go on
    // The failing round's own input did not fail the same way on every re-run:
    // `reproduced` of kConfirmingRuns did, and nothing was shrunk.
    bool unreproducible = false;
    unsigned reproduced = 0;
    std::uint64_t unconfirmed = 0;  // smaller inputs dropped since re-runs did not all fail
};

// Candidates run in folders of their own within `scratch`, over `jobs`
// workers, with the run's options (shrinking on, so that they capture failing
// inputs); with a validator in them every candidate is checked first, and a
// refused one is no failure of the same kind. Every program gets a time limit
// within what is left of `budget`. What candidates warn about goes to
// `warning`; their report lines go nowhere.
TShrinkOutcome ShrinkInput(platform::TScratchDir& scratch, const platform::TStopEvent& stop, const TRunOptions& options,
                           const TShrinkTarget& target, std::chrono::milliseconds budget, const TLineCallback& warning);

// The kind of failure a candidate must repeat: "wrong answer" is not
// "time limit exceeded".
std::string FailureKind(const TRoundResult& result);

}  // namespace tavro
