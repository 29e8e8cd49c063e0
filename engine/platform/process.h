// Starting one program under test and waiting for it, over the operating
// system's process calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/platform/containment.h"

namespace tavro::platform {

struct TSpawnRequest {
    std::vector<std::string> argv;  // argv[0] is looked up in PATH when it holds no slash
    int stdinFd = -1;               // becomes descriptor 0
    int stdoutFd = -1;              // becomes descriptor 1
    int stderrFd = -1;              // becomes descriptor 2; -1: the tool's own
    // Limits set on the program before it starts; 0 means none.
    std::uint64_t addressSpaceBytes = 0;
    std::uint64_t fileSizeBytes = 0;
    // The stack's size limit: 0 leaves the tool's own, kUnlimitedStack lifts it.
    std::uint64_t stackBytes = 0;
    // A CPU-time limit in whole seconds (SIGXCPU, then SIGKILL a second later); 0: none.
    std::uint32_t cpuSeconds = 0;
    // Writing to a pipe nobody reads fails with an error instead of killing
    // the program: for a judge that must outlive the program it talks to.
    bool ignoreBrokenPipe = false;
};

inline constexpr std::uint64_t kUnlimitedStack = ~std::uint64_t{0};

// The largest stack limit a program may be given here (the hard limit);
// kUnlimitedStack when there is none.
std::uint64_t StackLimitCeiling();

// A pipe the wait reads from while the program runs, keeping the first
// `cap` bytes and passing over the rest, so a chatty program never blocks on
// it nor fills memory.
struct TOutputDrain {
    int fd = -1;
    std::size_t cap = 4096;
    std::string text;
};

// How an ended program finished.
struct TProcessEnd {
    std::uint32_t exitCode = 0;      // exit status, or 128 + signal number
    bool signaled = false;
    int signal = 0;
    std::int64_t userTimeMicros = 0; // includes descendants it waited for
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
    // `stopFd` becomes readable (-1: not watched), reading `drain` meanwhile.
    TWaitStatus Wait(std::optional<std::chrono::milliseconds> timeout, int stopFd, TOutputDrain* drain = nullptr);
    const std::string& WaitError() const { return waitError_; }

    // Kills the program and everything it started, wherever they went, and
    // reaps the program. Call after Wait; also right away to make it end.
    TProcessEnd KillGroupAndReap();

    pid_t Pid() const { return pid_; }

private:
    TChildProcess(pid_t pid, int pidfd, std::unique_ptr<TStageContainer> container)
        : pid_(pid), pidfd_(pidfd), container_(std::move(container)) {}
    void Abandon() noexcept;
    TWaitStatus PollingWait(std::optional<std::chrono::milliseconds> timeout, int stopFd, TOutputDrain* drain);

    pid_t pid_ = -1;   // -1 once reaped
    int pidfd_ = -1;
    std::unique_ptr<TStageContainer> container_;
    std::string waitError_;
};

// For tests: wait without pidfds, as on kernels that have none.
void WaitWithoutPidfds(bool on);

// Makes programs started from now on leave no core file when they crash.
void DisableCoreDumps();

// The file that starting `program` would run: itself when it holds a slash,
// else the first match in PATH; "" when there is none.
std::string FindProgram(const std::string& program);

// The signal the system sends a program that outgrows its file-size limit.
int FileSizeSignal();
// The signal the system sends a program that reaches its CPU-time limit.
int CpuTimeSignal();

// Number of processors the tool may use.
unsigned ProcessorCount();

// Whether the descriptor is a terminal.
bool IsTerminal(int fd);

}  // namespace tavro::platform
