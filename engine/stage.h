// Running one program under test with its standard streams bound to files.
#pragma once

#include <cstdint>
#include <string>

namespace tavro {

namespace platform {
class TStopEvent;
}

enum TStageKind { skGenerator, skStandard, skContestant };

enum TOutcomeKind {
    soFinished,           // exit code 0
    soRuntimeError,       // another exit code (128 + n for death by signal n)
    soTimeLimitExceeded,  // still running when its time limit ran out
    soCannotStart,        // the program or one of its files could not be opened
    soMemoryLimitExceeded,
    soOutputLimitExceeded,
    soStopped,            // the run was asked to stop while it ran
};

struct TStageOutcome {
    TOutcomeKind kind = soFinished;
    std::uint32_t exitCode = 0;    // for soRuntimeError
    std::int64_t userTimeMs = 0;   // for soFinished; truncated to whole milliseconds
    std::int64_t wallTimeMs = 0;   // from start to end (or to the kill), when it ran
    std::int64_t peakMemoryKb = 0; // peak resident memory, when it ran
    int signal = 0;                // the signal that ended it, 0 when none
    std::string reason;            // for soCannotStart: what failed and why
};

inline constexpr std::uint32_t kNoTimeLimit = 4294967295u;

// Where a stage's files are. The generator writes the input, the others read it.
struct TStagePaths {
    std::string input;
    std::string output;
};

// Extra limits on a program under test; 0 means none.
struct TStageLimits {
    std::uint32_t timeLimitMs = kNoTimeLimit;
    std::uint64_t memoryLimitKb = 0;
    std::uint64_t outputLimitBytes = 0;
};

// Runs one program: the generator reads nothing (/dev/null) and writes
// paths.input; the standard and contestant programs read paths.input and write
// paths.output. Standard error is the tool's own. Whatever the program started
// is gone when this returns.
TStageOutcome RunStage(TStageKind kind, const std::string& commandLine, const TStagePaths& paths,
                       const TStageLimits& limits, const platform::TStopEvent& stop);

}  // namespace tavro
