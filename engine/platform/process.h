// Starting one program under test and waiting for it, over the operating
// system's process calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/native_handle.h"

namespace tavro::platform {

class TStageContainer;

struct TSpawnRequest {
    std::vector<std::string> argv;  // argv[0] is looked up in PATH when it holds no path
    // The command as the user typed it, of which argv's first `typedWords`
    // words were made; the rest of argv is what the tool adds. Where a program
    // gets one command line rather than words (Windows), the typed text goes
    // over as it is, followed by the added words quoted. Empty: argv alone.
    std::string typedCommand;
    std::size_t typedWords = 0;
    TNativeHandle stdinHandle = kNoHandle;   // the program's standard input
    TNativeHandle stdoutHandle = kNoHandle;  // its standard output
    TNativeHandle stderrHandle = kNoHandle;  // its standard error; kNoHandle: the tool's own
    // Limits set on the program before it starts; 0 means none.
    std::uint64_t addressSpaceBytes = 0;
    std::uint64_t fileSizeBytes = 0;
    // The stack's size limit: 0 leaves the tool's own, kUnlimitedStack lifts it.
    std::uint64_t stackBytes = 0;
    // A CPU-time limit in whole seconds, a backstop the system enforces; 0: none.
    std::uint32_t cpuSeconds = 0;
    // Writing to a pipe nobody reads fails with an error instead of killing
    // the program: for a judge that must outlive the program it talks to.
    bool ignoreBrokenPipe = false;
    // The folder the program starts in; empty: the tool's own. argv[0] is
    // still looked up from the tool's folder and PATH.
    std::string workingDirectory;
    // "NAME=value" settings over the tool's environment for the program
    // (where the system has no empty variables, an empty value removes it).
    std::vector<std::string> environment;
};

inline constexpr std::uint64_t kUnlimitedStack = ~std::uint64_t{0};

// The largest stack limit a program may be given here (the hard limit);
// kUnlimitedStack when there is none.
std::uint64_t StackLimitCeiling();

// A pipe the wait reads from while the program runs, keeping the first
// `cap` bytes and passing over the rest, so a chatty program never blocks on
// it nor fills memory.
struct TOutputDrain {
    TNativeHandle pipe = kNoHandle;
    std::size_t cap = 4096;
    std::string text;
};

// Why a program ended, beyond its exit code.
enum class TEndCause {
    Exited,         // it ended itself, or was ended by the tool
    Crashed,        // a fault or a kill from outside
    CpuTimeLimit,   // the system's CPU-time backstop ended it
    FileSizeLimit,  // it outgrew the file-size backstop
    BrokenPipe,     // it wrote to a pipe nobody reads any more
};

// How an ended program finished.
struct TProcessEnd {
    std::uint32_t exitCode = 0;  // as the system reports it (POSIX: 128 + signal number for a signal)
    TEndCause cause = TEndCause::Exited;
    // For every cause but Exited, the end in words: "killed by SIGSEGV
    // (segmentation fault; a stack overflow?)", "crashed: access violation".
    std::string causeInWords;
    std::int64_t userTimeMicros = 0;  // includes descendants it waited for
    std::int64_t systemTimeMicros = 0;
    std::int64_t peakMemoryKb = 0;
    // Non-empty when the program's end could not be learnt or what it left
    // could not be cleared away; nothing else in here then holds.
    std::string error;
};

enum class TWaitStatus {
    Ended,
    StillRunning,  // the time ran out; a stopped or traced program is still running
    Stopped,       // the stop descriptor became readable
    Failed,        // the wait itself failed; see WaitError()
};

// A started program in a process group of its own. The destructor kills the
// group and reaps the program if nobody did, so no program outlives its owner.
class TChildProcess {
public:
    TChildProcess() = default;
    TChildProcess(TChildProcess&& other) noexcept;
    TChildProcess& operator=(TChildProcess&& other) noexcept;
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;
    ~TChildProcess();

    // Starts the program; on failure returns nothing and sets `error`.
    static std::optional<TChildProcess> Spawn(const TSpawnRequest& request, std::string& error);

    // Waits until the program ends, `timeout` passes (none: no limit) or
    // `stop` is raised (kNoHandle: not watched; a TStopEvent's handle),
    // reading `drain` meanwhile.
    TWaitStatus Wait(std::optional<std::chrono::milliseconds> timeout, TNativeHandle stop,
                     TOutputDrain* drain = nullptr);
    const std::string& WaitError() const { return waitError_; }

    // Kills the program and everything it started, wherever they went, and
    // reaps the program. Call after Wait; also right away to make it end.
    TProcessEnd KillGroupAndReap();

    // The system's id of the program, until it is reaped.
    std::int64_t Id() const { return pid_; }

private:
    TChildProcess(std::int64_t pid, TNativeHandle waitHandle, TNativeHandle thread,
                  std::unique_ptr<TStageContainer> container);
    void Abandon() noexcept;
    TWaitStatus PollingWait(std::optional<std::chrono::milliseconds> timeout, TNativeHandle stop, TOutputDrain* drain);

    std::int64_t pid_ = -1;                 // -1 once reaped
    TNativeHandle waitHandle_ = kNoHandle;  // a pidfd, or the process handle
    TNativeHandle thread_ = kNoHandle;      // the main thread, where the system needs it
    std::unique_ptr<TStageContainer> container_;
    std::string waitError_;
};

// For tests: wait without pidfds, as on kernels that have none.
void WaitWithoutPidfds(bool on);

// Makes programs started from now on leave no core file when they crash.
void DisableCoreDumps();

// The file that starting `program` would run: itself when it holds a path,
// else the first match in PATH; "" when there is none.
std::string FindProgram(const std::string& program);

// Number of processors the tool may use.
unsigned ProcessorCount();

// Why `jobs` rounds at once cannot have the open files and processes they
// need under the limits the system gives the tool; "" when they can.
std::string RoomForJobs(unsigned jobs);

// Whether the tool's standard error is a terminal (a console).
bool StandardErrorIsTerminal();

}  // namespace tavro::platform
