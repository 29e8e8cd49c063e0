#include "engine/platform/process.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/resource.h>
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

int PidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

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
[[noreturn]] void ExecChild(const TSpawnRequest& request, char* const* argv,
                            const std::vector<const char*>& candidates, volatile int* execErrno) {
    ::setpgid(0, 0);
    if (::dup2(request.stdinFd, 0) < 0 || ::dup2(request.stdoutFd, 1) < 0 ||
        (request.stderrFd >= 0 && ::dup2(request.stderrFd, 2) < 0)) {
        *execErrno = errno;
        ::_exit(127);
    }
    // Only the three standard streams reach the program, whatever else is open.
    ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
    if (request.addressSpaceBytes) SetLimit(RLIMIT_AS, request.addressSpaceBytes);
    if (request.fileSizeBytes) SetLimit(RLIMIT_FSIZE, request.fileSizeBytes);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < 32; ++sig) {
        if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &dfl, nullptr);
    }
    sigset_t empty;
    sigemptyset(&empty);
    ::sigprocmask(SIG_SETMASK, &empty, nullptr);
    int error = ENOENT;
    for (const char* candidate : candidates) {
        ::execve(candidate, argv, environ);
        // Like execvp: a later directory may still hold a runnable one.
        if (errno != ENOENT && errno != ENOTDIR) error = errno;
        if (errno == ENOEXEC || errno == ENOMEM || errno == E2BIG || errno == ETXTBSY) break;
    }
    *execErrno = error;
    ::_exit(127);
}

}  // namespace

TChildProcess::TChildProcess(TChildProcess&& other) noexcept
    : pid_(other.pid_), pidfd_(other.pidfd_) {
    other.pid_ = -1;
    other.pidfd_ = -1;
}

TChildProcess& TChildProcess::operator=(TChildProcess&& other) noexcept {
    if (this != &other) {
        Abandon();
        pid_ = other.pid_;
        pidfd_ = other.pidfd_;
        other.pid_ = -1;
        other.pidfd_ = -1;
    }
    return *this;
}

TChildProcess::~TChildProcess() { Abandon(); }

void TChildProcess::Abandon() noexcept {
    if (pid_ > 0) KillGroupAndReap();
    if (pidfd_ >= 0) ::close(pidfd_);
    pidfd_ = -1;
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

    // Every signal stays blocked while the child shares our memory, so no
    // handler of ours can run in it before it has reset them.
    sigset_t all, original;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &original);
    volatile int execErrno = 0;
    pid_t pid = ::vfork();
    if (pid == 0) ExecChild(request, argv.data(), candidates, &execErrno);
    int forkErrno = errno;
    ::pthread_sigmask(SIG_SETMASK, &original, nullptr);

    if (pid < 0) {
        error = "vfork: " + std::string(std::strerror(forkErrno));
        return std::nullopt;
    }
    if (execErrno != 0) {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        error = std::strerror(execErrno);
        return std::nullopt;
    }
    int pidfd = PidfdOpen(pid);
    return TChildProcess(pid, pidfd);
}

TWaitStatus TChildProcess::Wait(std::optional<std::chrono::milliseconds> timeout, int stopFd) {
    if (pid_ <= 0) return TWaitStatus::Ended;
    if (pidfd_ < 0) {
        // No pidfd (an old kernel): a plain wait, which neither times out nor stops.
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        return TWaitStatus::Ended;
    }
    pollfd fds[2] = {{pidfd_, POLLIN, 0}, {stopFd, POLLIN, 0}};
    const nfds_t count = stopFd >= 0 ? 2 : 1;
    const std::int64_t deadline = timeout ? MonotonicMillis() + timeout->count() : 0;
    for (;;) {
        int waitMs = -1;
        if (timeout) {
            std::int64_t left = deadline - MonotonicMillis();
            waitMs = left <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left, INT_MAX));
        }
        int n = ::poll(fds, count, waitMs);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return TWaitStatus::Ended;
        if (n > 0 && count == 2 && (fds[1].revents & POLLIN)) return TWaitStatus::Stopped;
        if (n == 0 && timeout && deadline - MonotonicMillis() <= 0) break;
        if (n < 0) break;
    }
    // A program that ended between the end of the wait and this look counts as ended.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid_)
        return TWaitStatus::Ended;
    return TWaitStatus::StillRunning;
}

TProcessEnd TChildProcess::KillGroupAndReap() {
    TProcessEnd end;
    if (pid_ <= 0) return end;
    // The leader is not reaped yet, so its group id cannot have been reused.
    ::kill(-pid_, SIGKILL);
    int status = 0;
    rusage usage{};
    while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (WIFSIGNALED(status)) {
        end.signaled = true;
        end.signal = WTERMSIG(status);
        end.exitCode = 128u + static_cast<std::uint32_t>(end.signal);
    } else {
        end.exitCode = static_cast<std::uint32_t>(WEXITSTATUS(status));
    }
    end.userTimeMicros = static_cast<std::int64_t>(usage.ru_utime.tv_sec) * 1000000 + usage.ru_utime.tv_usec;
    end.peakMemoryKb = usage.ru_maxrss;
    return end;
}

void DisableCoreDumps() {
    rlimit lim{};
    if (::getrlimit(RLIMIT_CORE, &lim) != 0) return;
    lim.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &lim);
}

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

unsigned ProcessorCount() {
    long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1;
}

}  // namespace tavro::platform
