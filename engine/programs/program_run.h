// Running one program to its end: its limits set before it starts, a timed
// wait that watches the stop event and drains its standard error, everything
// it started killed, the program reaped and measured. Every program the tool
// runs (the stages, the checker, the validator, the interactor and the
// contestant beside it) goes through here, so a rule about any of these
// steps is written once.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/platform/process.h"

namespace tavro {

namespace platform {
class TStopEvent;
}

inline constexpr std::uint32_t kNoTimeLimit = 4294967295u;

// What a program is held to; 0 means none.
struct TStageLimits {
    std::uint32_t timeLimitMs = kNoTimeLimit;  // wall clock, from its start
    std::uint64_t memoryLimitKb = 0;
    std::uint64_t outputLimitBytes = 0;
    // CPU time (user + system), judged on what was used; 0: none.
    std::uint32_t cpuTimeLimitMs = 0;
    std::uint64_t stackBytes = 0;  // 0: the tool's own; platform::kUnlimitedStack: none
};

// Sets on `request` the limits the system enforces before the program starts:
// the backstops behind the limits that are judged on what was measured.
void SetSystemLimits(const TStageLimits& limits, platform::TSpawnRequest& request);

enum class TProgramEndKind {
    Ended,        // it ended, by itself or by a backstop; `process` says how
    OutOfTime,    // still running when its time ran out: killed; `process` holds what it used
    Stopped,      // the run was asked to stop: killed, or never started
    CannotStart,  // it could not be started; `error` says why
    CannotRun,    // the tool could not see it through; `error` says why
};

// How a run of one program ended.
struct TProgramEnd {
    TProgramEndKind kind = TProgramEndKind::CannotRun;
    platform::TProcessEnd process;  // for Ended and OutOfTime
    std::int64_t wallTimeMs = 0;    // from before its start to after its reaping, when it ran
    std::string stderrStart;        // the first few KiB of its standard error, when they were kept
    std::string error;              // for CannotStart and CannotRun, in the system's words
    bool waitFailed = false;        // for CannotRun: the wait failed (else the clearing away did)
};

// Whether to keep the first few KiB of the program's standard error (the
// rest is read and passed over, so a chatty program never blocks on it); not
// kept, it is the tool's own.
enum class TStderr { ToolsOwn, KeepStart };

// Starts `request` held to `limits` (the output limit excepted: that is
// judged on the file the caller gave) and sees it to its end. Nothing it
// started outlives this call. Once `stop` is raised, nothing is started.
TProgramEnd RunProgram(platform::TSpawnRequest request, const TStageLimits& limits, const platform::TStopEvent& stop,
                       TStderr stderrUse = TStderr::ToolsOwn);

// Waits for a program already started at `started` up to `timeLimitMs` (or
// the stop), reading `drain` meanwhile, then kills all it started, reaps and
// measures it: for programs started together, waited for one by one.
TProgramEnd AwaitEnd(platform::TChildProcess& child, std::uint32_t timeLimitMs, const platform::TStopEvent& stop,
                     platform::TOutputDrain* drain, std::chrono::steady_clock::time_point started);

// The first line of a program's standard error.
std::string FirstLineOf(const std::string& text);

// "it ran past its time limit of 10000 ms": a judge program that outran its time.
std::string PastTimeLimitInWords(std::uint32_t timeLimitMs);

}  // namespace tavro
