// The one classification of a finished round: what the command line's
// tally, the windows' tally and the first-failure line all count and name.
#pragma once

#include "engine/run/run_source.h"

namespace tavro {

// The first that applies wins, in this order: the tool could not judge the
// round; the input was not to be had or was refused; the standard program or
// the interactor failed (never put on the contestant); the contestant's own
// end; then the verdict on its output.
enum class TRoundClass {
    NotJudged,        // the tool could not see the round through
    InputUnreadable,  // the replayed input file could not be read
    GeneratorFailed,
    InvalidInput,     // the validator refused the input: the generator's fault
    ValidatorFailed,  // the input's validity is unknown
    StandardFailed,
    InteractorFailed,
    RuntimeError,  // these seven: how the contestant's program ended, when not normally
    TimeLimitExceeded,
    MemoryLimitExceeded,
    OutputLimitExceeded,
    CannotStart,
    Stopped,           // cut short by a stop
    ContestantNotRun,  // the tool could not run it
    CheckerFailed,
    Rejected,  // a wrong output
    PartiallyAccepted,
    Passed,
};

TRoundClass ClassifyRound(const TRoundResult& result);

// An interactive round whose contestant was killed writing to an interactor
// that had already rejected it: the interactor's verdict is what counts.
bool KilledByEndedInteractor(const TRoundResult& result);

}  // namespace tavro
