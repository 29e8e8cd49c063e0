// Shrinking a failing round's input: the smallest input found that still
// fails the same way (the same kind of verdict), first by the generator's own
// size, then by delta debugging over lines, then over tokens within lines.
// Candidates run as rounds in the run's own scratch folder, contained as
// every round is; nothing random is drawn, so a seed gives one result.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/run/round_runner.h"
#include "engine/run/run_source.h"

namespace tavro {

struct TShrinkTarget {
    TRoundResult failing;           // its whole input captured
    std::string generatorTemplate;  // the generator's line with its placeholders
    TRoundCommands commands;        // as the failing round ran them
    std::uint64_t roundSeed = 0;
    bool expandPlaceholders = false;
    std::uint32_t timeLimitMs = 1000;
    bool ignoreSpace = false;
};

struct TShrinkOutcome {
    std::string input;               // the smallest failing input found; the original when none
    std::uint64_t candidates = 0;    // candidate rounds run
    bool outOfTime = false;          // the budget ended the search
    bool stopped = false;            // the user did
    std::string cannotRun;           // the tool could not go on
};

// `runner` works in the run's scratch folder and takes the run's options with
// shrinking on, so that it captures failing inputs; with a validator in them
// it checks every candidate first, and a refused one is no failure of the
// same kind. What candidates warn about goes to `warning`; their report lines
// go nowhere.
TShrinkOutcome ShrinkInput(TRoundRunner& runner, const TShrinkTarget& target, std::chrono::milliseconds budget,
                           const TLineCallback& warning);

// The kind of failure a candidate must repeat: "wrong answer" is not
// "time limit exceeded".
std::string FailureKind(const TRoundResult& result);

}  // namespace tavro
