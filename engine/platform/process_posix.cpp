#include "engine/platform/process.h"

#include "engine/platform/containment_posix.h"
#include "engine/platform/signal_names_posix.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <algorithm>
#include <atomic>
#include <string_view>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace tavro::platform {

namespace {

// The places execve is tried for argv[0], in order, like execvp but without
// its fall-back to /bin/sh: a file that is no program is reported, not run.
std::vector<std::string> ExecCandidates(const std::string& program) {
    if (program.find('/') != std::string::npos) return {program};
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        out.push_back((dir.empty() ? std::string(".") : dir) + "/" + program);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

std::atomic<bool> gNoPidfds{false};

// Whether the program has ended, without reaping it. A traced program's stops
// are reported to its tracer's waits whatever the flags say: a stopped or
// traced program has not ended.
bool HasEnded(pid_t pid, std::string* error = nullptr) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (error) *error = std::string("waitid: ") + std::strerror(errno);
        return false;
    }
    return info.si_pid == pid &&
           (info.si_code == CLD_EXITED || info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED);
}

int PidfdOpen(pid_t pid) {
    if (gNoPidfds.load()) return -1;
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// The tool's environment with `settings` ("NAME=value") over it, null-ended.
// A later setting of a name wins over an earlier one.
std::vector<char*> EnvironmentWith(const std::vector<std::string>& settings) {
    auto setLater = [&](std::string_view entry, std::size_t from) {
        const std::string_view name = entry.substr(0, entry.find('=') + 1);  // with its '='
        return std::any_of(settings.begin() + static_cast<std::ptrdiff_t>(from), settings.end(),
                           [&](const std::string& s) { return std::string_view(s).starts_with(name); });
    };
    std::vector<char*> envp;
    for (char** entry = environ; *entry; ++entry)
        if (!setLater(*entry, 0)) envp.push_back(*entry);
    for (std::size_t i = 0; i < settings.size(); ++i)
        if (!setLater(settings[i], i + 1)) envp.push_back(const_cast<char*>(settings[i].c_str()));
    envp.push_back(nullptr);
    return envp;
}

// What the vfork child needs, worked out before the fork.
struct TChildSetup {
    pid_t parent;
    rlim_t stackHard;      // the stack's hard limit, kept as it is
    int joinFd;            // the stage's cgroup.procs, or -1
    bool keepIgnored[32];  // signals the tool was started with ignored
};

// Keeps the first `cap` bytes the pipe delivers; false once it is closed.
bool DrainSome(TOutputDrain& drain) {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(drain.pipe, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 && errno == EAGAIN;
        std::size_t room = drain.cap > drain.text.size() ? drain.cap - drain.text.size() : 0;
        drain.text.append(buffer, std::min(room, static_cast<std::size_t>(n)));
    }
}

std::int64_t MonotonicMillis() {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SetLimit(int resource, std::uint64_t bytes) {
    rlimit lim{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(resource, &lim);
}

// Runs in the vfork child, which shares the parent's memory: only
// async-signal-safe calls, no allocation, never returns.
[[noreturn]] void ExecChild(const TSpawnRequest& request, const TChildSetup& setup, char* const* argv,
                            char* const* envp, const std::vector<const char*>& candidates, volatile int* execErrno) {
    ::setpgid(0, 0);
    // Into the stage's cgroup before anything of the program runs.
    if (setup.joinFd >= 0 && ::write(setup.joinFd, "0", 1) != 1) {
        *execErrno = errno;
        ::_exit(127);
    }
    // A tool killed outright takes its running program with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    if (::getppid() != setup.parent) ::_exit(127);
    if (::dup2(request.stdinHandle, 0) < 0 || ::dup2(request.stdoutHandle, 1) < 0 ||
        (request.stderrHandle >= 0 && ::dup2(request.stderrHandle, 2) < 0)) {
        *execErrno = errno;
        ::_exit(127);
    }
    // Only the three standard streams reach the program, whatever else is open.
    ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
    if (!request.workingDirectory.empty() && ::chdir(request.workingDirectory.c_str()) != 0) {
        *execErrno = errno;
        ::_exit(127);
    }
    if (request.addressSpaceBytes) SetLimit(RLIMIT_AS, request.addressSpaceBytes);
    if (request.fileSizeBytes) SetLimit(RLIMIT_FSIZE, request.fileSizeBytes);
    if (request.stackBytes) {
        // Only the soft limit moves, so a limit above the hard one (refused
        // before any round) can never fail here.
        rlim_t want = request.stackBytes == kUnlimitedStack ? RLIM_INFINITY : static_cast<rlim_t>(request.stackBytes);
        rlimit lim{want < setup.stackHard ? want : setup.stackHard, setup.stackHard};
        ::setrlimit(RLIMIT_STACK, &lim);
    }
    if (request.cpuSeconds) {
        // SIGXCPU at the limit, and SIGKILL a second later for a program that catches it.
        rlimit lim{static_cast<rlim_t>(request.cpuSeconds), static_cast<rlim_t>(request.cpuSeconds) + 1};
        ::setrlimit(RLIMIT_CPU, &lim);
    }
    // Our handlers are gone at exec anyway; what the tool was started
    // ignoring (nohup) the programs keep ignoring.
    struct sigaction dfl {
    }, ign{};
    dfl.sa_handler = SIG_DFL;
    ign.sa_handler = SIG_IGN;
    for (int sig = 1; sig < 32; ++sig) {
        const bool ignore = setup.keepIgnored[sig] || (sig == SIGPIPE && request.ignoreBrokenPipe);
        if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, ignore ? &ign : &dfl, nullptr);
    }
    sigset_t empty;
    sigemptyset(&empty);
    ::sigprocmask(SIG_SETMASK, &empty, nullptr);
    int error = ENOENT;
    for (const char* candidate : candidates) {
        ::execve(candidate, argv, envp);
        // Like execvp: a later directory may still hold a runnable one.
        if (errno != ENOENT && errno != ENOTDIR) error = errno;
        if (errno == ENOEXEC || errno == ENOMEM || errno == E2BIG || errno == ETXTBSY) break;
    }
    *execErrno = error;
    ::_exit(127);
}

}  // namespace

void WaitWithoutPidfds(bool on) { gNoPidfds.store(on); }

TChildProcess::TChildProcess(std::int64_t pid, TNativeHandle waitHandle, TNativeHandle thread,
                             std::unique_ptr<TStageContainer> container)
    : pid_(pid), waitHandle_(waitHandle), thread_(thread), container_(std::move(container)) {}

TChildProcess::TChildProcess(TChildProcess&& other) noexcept
    : pid_(other.pid_),
      waitHandle_(other.waitHandle_),
      thread_(other.thread_),
      container_(std::move(other.container_)) {
    other.pid_ = -1;
    other.waitHandle_ = kNoHandle;
}

TChildProcess& TChildProcess::operator=(TChildProcess&& other) noexcept {
    if (this != &other) {
        Abandon();
        pid_ = other.pid_;
        waitHandle_ = other.waitHandle_;
        thread_ = other.thread_;
        container_ = std::move(other.container_);
        other.pid_ = -1;
        other.waitHandle_ = kNoHandle;
    }
    return *this;
}

TChildProcess::~TChildProcess() { Abandon(); }

void TChildProcess::Abandon() noexcept {
    if (pid_ > 0) KillGroupAndReap();
    if (waitHandle_ >= 0) ::close(static_cast<int>(waitHandle_));
    waitHandle_ = kNoHandle;
}

std::optional<TChildProcess> TChildProcess::Spawn(const TSpawnRequest& request, std::string& error) {
    if (request.argv.empty()) {
        error = "empty command line";
        return std::nullopt;
    }
    std::vector<char*> argv;
    for (const std::string& arg : request.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> candidateStore = ExecCandidates(request.argv[0]);
    std::vector<const char*> candidates;
    for (const std::string& c : candidateStore) candidates.push_back(c.c_str());
    // Made before the fork: the child may not allocate.
    std::vector<char*> envp = EnvironmentWith(request.environment);

    error = PrepareForRuns();
    if (!error.empty()) return std::nullopt;
    auto container = std::make_unique<TStageContainer>();
    if (!container->Create(error)) return std::nullopt;
    rlimit stack{};
    if (::getrlimit(RLIMIT_STACK, &stack) != 0) stack.rlim_max = RLIM_INFINITY;
    TChildSetup setup{::getpid(), stack.rlim_max, container->JoinFd(), {}};
    for (int sig = 1; sig < 32; ++sig) setup.keepIgnored[sig] = IgnoredAtStart(sig);

    // No sweep of orphans may see the new program before it is registered.
    std::unique_lock spawnLock(SpawnLock());
    // Every signal stays blocked while the child shares our memory, so no
    // handler of ours can run in it before it has reset them.
    sigset_t all, original;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &original);
    volatile int execErrno = 0;
    pid_t pid = ::vfork();
    if (pid == 0) ExecChild(request, setup, argv.data(), envp.data(), candidates, &execErrno);
    int forkErrno = errno;
    if (pid > 0) RegisterLeaderLocked(pid);
    spawnLock.unlock();
    ::pthread_sigmask(SIG_SETMASK, &original, nullptr);

    if (pid < 0) {
        error = "vfork: " + std::string(std::strerror(forkErrno));
        return std::nullopt;
    }
    int pidfd = execErrno != 0 ? -1 : PidfdOpen(pid);
    TChildProcess child(pid, pidfd, kNoHandle, std::move(container));
    if (execErrno != 0) {
        child.KillGroupAndReap();
        error = std::strerror(execErrno);
        return std::nullopt;
    }
    return child;
}

TWaitStatus TChildProcess::Wait(std::optional<std::chrono::milliseconds> timeout, TNativeHandle stop,
                                TOutputDrain* drain) {
    if (pid_ <= 0) return TWaitStatus::Ended;
    if (waitHandle_ < 0) return PollingWait(timeout, stop, drain);
    const pid_t pid = static_cast<pid_t>(pid_);
    pollfd fds[3] = {{static_cast<int>(waitHandle_), POLLIN, 0},
                     {static_cast<int>(stop), POLLIN, 0},
                     {drain ? static_cast<int>(drain->pipe) : -1, POLLIN, 0}};
    const std::int64_t deadline = timeout ? MonotonicMillis() + timeout->count() : 0;
    for (;;) {
        int waitMs = -1;
        if (timeout) {
            std::int64_t left = deadline - MonotonicMillis();
            waitMs = left <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left, INT_MAX));
        }
        int n = ::poll(fds, 3, waitMs);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            waitError_ = std::string("poll: ") + std::strerror(errno);
            return TWaitStatus::Failed;
        }
        if (fds[2].fd >= 0 && fds[2].revents && !DrainSome(*drain)) fds[2].fd = -1;
        if (fds[0].revents & (POLLIN | POLLHUP)) break;
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            waitError_ = "poll: the process descriptor failed";
            return TWaitStatus::Failed;
        }
        if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) return TWaitStatus::Stopped;
        if (n == 0 && timeout && deadline - MonotonicMillis() <= 0) {
            // A program that ended as the time ran out counts as ended.
            if (HasEnded(pid)) break;
            return TWaitStatus::StillRunning;
        }
    }
    if (drain && fds[2].fd >= 0) DrainSome(*drain);
    return TWaitStatus::Ended;
}

// Without a pidfd there is nothing to poll for the program's end, so look at
// it every few milliseconds while the stop and the drain are polled.
TWaitStatus TChildProcess::PollingWait(std::optional<std::chrono::milliseconds> timeout, TNativeHandle stop,
                                       TOutputDrain* drain) {
    constexpr int kTickMs = 5;
    const pid_t pid = static_cast<pid_t>(pid_);
    pollfd fds[2] = {{static_cast<int>(stop), POLLIN, 0}, {drain ? static_cast<int>(drain->pipe) : -1, POLLIN, 0}};
    const std::int64_t deadline = timeout ? MonotonicMillis() + timeout->count() : 0;
    for (;;) {
        std::string error;
        if (HasEnded(pid, &error)) break;
        if (!error.empty()) {
            waitError_ = error;
            return TWaitStatus::Failed;
        }
        int waitMs = kTickMs;
        if (timeout) {
            std::int64_t left = deadline - MonotonicMillis();
            if (left <= 0) return TWaitStatus::StillRunning;
            waitMs = static_cast<int>(std::min<std::int64_t>(left, kTickMs));
        }
        int n = ::poll(fds, 2, waitMs);
        if (n < 0 && errno != EINTR) {
            waitError_ = std::string("poll: ") + std::strerror(errno);
            return TWaitStatus::Failed;
        }
        if (n > 0 && fds[1].fd >= 0 && fds[1].revents && !DrainSome(*drain)) fds[1].fd = -1;
        if (n > 0 && fds[0].fd >= 0 && (fds[0].revents & POLLIN)) return TWaitStatus::Stopped;
    }
    if (drain && fds[1].fd >= 0) DrainSome(*drain);
    return TWaitStatus::Ended;
}

TProcessEnd TChildProcess::KillGroupAndReap() {
    TProcessEnd end;
    if (pid_ <= 0) return end;
    const pid_t pid = static_cast<pid_t>(pid_);
    if (container_) container_->Kill();
    // By its pid as well as its group: it may have left the group. The leader
    // is not reaped yet, so neither id can have been reused.
    if (waitHandle_ < 0 || ::syscall(SYS_pidfd_send_signal, static_cast<int>(waitHandle_), SIGKILL, nullptr, 0) != 0)
        ::kill(pid, SIGKILL);
    ::kill(-pid, SIGKILL);
    int status = 0;
    rusage usage{};
    pid_t got;
    // A traced program reports its stops to our waits too; only its end counts.
    while (((got = ::wait4(pid, &status, 0, &usage)) < 0 && errno == EINTR) ||
           (got == pid && (WIFSTOPPED(status) || WIFCONTINUED(status)))) {}
    const int waitErrno = errno;
    ForgetLeader(pid);
    pid_ = -1;
    if (container_) {
        std::string left = container_->Collect();
        container_.reset();
        if (!left.empty()) end.error = left;
    }
    if (got < 0) {
        end.error = std::string("wait4: ") + std::strerror(waitErrno);
        return end;
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        end.exitCode = 128u + static_cast<std::uint32_t>(signal);
        end.cause = signal == SIGXCPU   ? TEndCause::CpuTimeLimit
                    : signal == SIGXFSZ ? TEndCause::FileSizeLimit
                    : signal == SIGPIPE ? TEndCause::BrokenPipe
                                        : TEndCause::Crashed;
        end.causeInWords = "killed by " + SignalInWords(signal);
    } else {
        end.exitCode = static_cast<std::uint32_t>(WEXITSTATUS(status));
    }
    end.userTimeMicros = static_cast<std::int64_t>(usage.ru_utime.tv_sec) * 1000000 + usage.ru_utime.tv_usec;
    end.systemTimeMicros = static_cast<std::int64_t>(usage.ru_stime.tv_sec) * 1000000 + usage.ru_stime.tv_usec;
    end.peakMemoryKb = usage.ru_maxrss;
    return end;
}

void DisableCoreDumps() {
    rlimit lim{};
    if (::getrlimit(RLIMIT_CORE, &lim) != 0) return;
    lim.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &lim);
}

std::string FindProgram(const std::string& program) {
    for (const std::string& candidate : ExecCandidates(program)) {
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
    }
    return {};
}

std::uint64_t StackLimitCeiling() {
    rlimit lim{};
    if (::getrlimit(RLIMIT_STACK, &lim) != 0 || lim.rlim_max == RLIM_INFINITY) return kUnlimitedStack;
    return static_cast<std::uint64_t>(lim.rlim_max);
}

bool StandardErrorIsTerminal() { return ::isatty(2) == 1; }

std::string RoomForJobs(unsigned jobs) {
    // What one round holds open at most: its stop event, the scratch files,
    // and per running program its streams, pidfd, starter's report and
    // standard-error pipe, two programs at once in an interactive round.
    constexpr std::uint64_t kFilesPerJob = 24, kFilesOfTheTool = 32, kProcessesPerJob = 4;
    const std::uint64_t files = kFilesOfTheTool + kFilesPerJob * jobs;
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY && files > lim.rlim_cur)
        return std::to_string(jobs) + " rounds at once need about " + std::to_string(files) +
               " open files, and the tool may open " + std::to_string(lim.rlim_cur) +
               " (the open-file limit, ulimit -n)";
    const std::uint64_t processes = kProcessesPerJob * jobs;
    if (::getrlimit(RLIMIT_NPROC, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY && processes > lim.rlim_cur)
        return std::to_string(jobs) + " rounds at once need about " + std::to_string(processes) +
               " processes, and the tool may start " + std::to_string(lim.rlim_cur) + " (the process limit, ulimit -u)";
    return {};
}

unsigned ProcessorCount() {
    long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1;
}

}  // namespace tavro::platform
