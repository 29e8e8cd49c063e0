// The contestant's stage of an interactive problem: the contestant's program
// and the interactor run together, each one's standard output piped into the
// other's standard input; the interactor judges as a testlib checker does.
#pragma once

#include <cstdint>
#include <string>

#include "engine/programs/checker.h"
#include "engine/run/run_options.h"
#include "engine/run/run_source.h"
#include "engine/programs/stage.h"

namespace tavro {

namespace platform {
class TStopEvent;
}

struct TInteraction {
    TStageOutcome contestant;
    TCheckerResult interactor;
};

// Runs `contestantCommand` and `interactorCommand INPUT OUTPUT [ANSWER]`
// together (`files.answer` empty: no ANSWER). The contestant is held to
// `limits`, so a deadlock ends at its time limit; the interactor then gets
// `interactorTimeLimitMs` of wall-clock time to finish. Both are gone when
// this returns. An interactor that cannot start leaves the contestant
// unstarted, with soCannotRun: the round proves nothing.
TInteraction RunInteraction(const std::string& contestantCommand, const std::string& interactorCommand,
                            const TCheckerFiles& files, const TStageLimits& limits, std::uint32_t interactorTimeLimitMs,
                            const platform::TStopEvent& stop);

// The standard program's line when there is none: the interactor judges alone.
std::string NoStandardProgramLine();

// Puts the interactor's verdict in the round and gives the round's last line:
// "Interactor verdict: accepted.\n", "Interactor failed (exit code 3, …).\n".
std::string JudgeInteraction(const TCheckerResult& interactor, TRoundResult& result);

}  // namespace tavro
