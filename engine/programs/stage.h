// Running one program under test with its standard streams bound to files.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/process.h"
#include "engine/programs/program_run.h"

namespace tavro {

namespace platform {
class TFileHandle;
class TStopEvent;
}  // namespace platform

enum TStageKind { skGenerator, skStandard, skContestant };

enum TOutcomeKind {
    soFinished,           // exit code 0
    soRuntimeError,       // another exit code (128 + n for death by signal n)
    soTimeLimitExceeded,  // still running when its time limit ran out
    soCannotStart,        // the program or one of its files could not be opened
    soMemoryLimitExceeded,
    soOutputLimitExceeded,
    soStopped,    // the run was asked to stop while it ran
    soCannotRun,  // the tool itself could not go on (a wait failed, a full disk): no verdict
};

struct TStageOutcome {
    TOutcomeKind kind = soFinished;
    std::uint32_t exitCode = 0;                               // for soRuntimeError
    std::int64_t userTimeMicros = 0;                          // for soFinished; untruncated, to rank rounds by
    std::int64_t wallTimeMs = 0;                              // from start to end (or to the kill), when it ran
    std::int64_t cpuTimeMs = 0;                               // user + system, when it ran: what judges count
    std::int64_t peakMemoryKb = 0;                            // peak resident memory, when it ran
    platform::TEndCause cause = platform::TEndCause::Exited;  // why it ended, beyond the exit code
    std::string causeInWords;                                 // for every cause but Exited
    std::string reason;                                       // for soCannotStart and soCannotRun: what failed and why

    // The user time as the report shows it: truncated to whole milliseconds.
    std::int64_t UserTimeMs() const { return userTimeMicros / 1000; }
};

// How a run of a program under test did against its limits: `outputTooLarge`
// when its output outgrew the output limit. For Ended and OutOfTime ends.
TStageOutcome StageOutcomeOf(const TProgramEnd& end, const TStageLimits& limits, bool outputTooLarge);

// Runs one program with its standard output bound to `output`, a fresh file
// the caller made, and its standard input read from the start of `input` (the
// null device when there is none: the generator reads nothing). Standard
// error is the tool's own. Whatever the program started is gone when this
// returns. The output limit is judged on the size of `output`.
TStageOutcome RunStage(TStageKind kind, const std::string& commandLine, const platform::TFileHandle* input,
                       const platform::TFileHandle& output, const TStageLimits& limits,
                       const platform::TStopEvent& stop);

}  // namespace tavro
