/*
 * Sets up and runs stage containment on POSIX systems. A one-time Prepare, reached through
 * PrepareForRuns and every accessor, records the signals ignored at start, restores SIGCHLD, and
 * chooses either a per-run cgroup or the subreaper. In cgroup mode each TStageContainer makes a
 * stage-N leaf under the run cgroup and hands out an open cgroup.procs descriptor for the new
 * program to join; Kill and Collect write cgroup.kill, wait for the leaf to empty and remove it.
 * In subreaper mode Collect sweeps orphans instead, sparing leaders registered under SpawnLock, so
 * a spawner registers its leader before releasing the lock and forgets it only after reaping it.
 */
#include "engine/platform/containment_posix.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tavro::platform {

namespace {

// Filled once by Prepare under `once`; kind stays Subreaper unless a run cgroup was made. nextLeaf
// numbers stage leaves atomically, so concurrent Create calls get distinct directory names.
struct TState {
    std::once_flag once;
    std::string error;
    TContainmentKind kind = TContainmentKind::Subreaper;
    std::string cgroupRoot;  // the run's own cgroup, stage leaves go under it
    // Indexed by signal number, so slots 1 to 64 are used and slot 0 stays false.
    bool ignoredAtStart[65] = {};
    std::atomic<unsigned> nextLeaf{0};
};

// A function-local static, so the state is built on first use whatever the order of static
// initialisation.
TState& State() {
    static TState state;
    return state;
}

// Running leaders, under SpawnLock.
// A multiset: a pid reaped by one worker may already be another's new leader.
std::multiset<pid_t>& Leaders() {
    static std::multiset<pid_t> leaders;
    return leaders;
}

// Non-positive pids, such as the -1 that getpgid returns on failure, never count as leaders.
bool IsRunningLeaderLocked(pid_t pid) { return pid > 0 && Leaders().count(pid) > 0; }

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteText(const std::string& path, const char* text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Only a write of the whole text counts as success; a failed open or write gives false, and
    // errno is not reported.
    bool ok = ::write(fd, text, std::strlen(text)) == static_cast<ssize_t>(std::strlen(text));
    ::close(fd);
    return ok;
}

// The tool's own cgroup in a cgroup v2 hierarchy mounted at /sys/fs/cgroup.
std::string OwnCgroup() {
    // cgroup.controllers sits at the mount root only in a cgroup v2 hierarchy, so without it there
    // is no own cgroup to use.
    if (::access("/sys/fs/cgroup/cgroup.controllers", F_OK) != 0) return {};
    int fd = ::open("/proc/self/cgroup", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[4096];
    ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0) return {};
    std::string text(buffer, static_cast<std::size_t>(n));
    // The v2 line has the form 0::/path: "0::/user.slice/x\n" gives /sys/fs/cgroup/user.slice/x,
    // and "0::/" gives /sys/fs/cgroup itself.
    std::size_t at = text.find("0::");
    if (at == std::string::npos) return {};
    std::size_t end = text.find('\n', at);
    std::string path = text.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3);
    return "/sys/fs/cgroup" + (path == "/" ? std::string() : path);
}

// A cgroup of our own under `parent`, or "" when none may be made there.
std::string MakeRunCgroup(const std::string& parent, std::string& error) {
    // Named after the tool's pid, so concurrent runs under one parent get separate directories; an
    // existing one (EEXIST) is reused.
    std::string dir = parent + "/tavro-" + std::to_string(::getpid());
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        error = Errno("cannot create a control group in " + parent);
        return {};
    }
    // A writable cgroup.kill in the new directory shows both v2 kill support and permission;
    // without it the directory is removed again.
    if (::access((dir + "/cgroup.kill").c_str(), W_OK) != 0) {
        error = parent + " is not a cgroup v2 hierarchy with cgroup.kill";
        ::rmdir(dir.c_str());
        return {};
    }
    return dir;
}

// Runs at exit through atexit; rmdir succeeds only on an empty cgroup, so the directory stays when
// leaves or processes remain.
void RemoveRunCgroup() {
    const std::string& dir = State().cgroupRoot;
    if (!dir.empty()) ::rmdir(dir.c_str());
}

void Prepare(const std::string& requested) {
    TState& state = State();
    // Read before SIGCHLD is reset, so IgnoredAtStart can later report what the tool inherited.
    for (int sig = 1; sig < 65; ++sig) {
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) state.ignoredAtStart[sig] = true;
    }
    // Ignored SIGCHLD makes the kernel reap our children before we see how they ended.
    state.ignoredAtStart[SIGCHLD] = false;
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &dfl, nullptr);

    // The root comes from the argument, then a non-empty TAVRO_CGROUP_ROOT, then the tool's own v2
    // cgroup. Only a requested root reports why it failed; a failure in the own cgroup falls back
    // to the subreaper without an error.
    std::string root = requested;
    if (root.empty()) {
        const char* env = std::getenv("TAVRO_CGROUP_ROOT");
        if (env && *env) root = env;
    }
    if (!root.empty()) {
        state.cgroupRoot = MakeRunCgroup(root, state.error);
    } else if (std::string own = OwnCgroup(); !own.empty()) {
        std::string ignored;
        state.cgroupRoot = MakeRunCgroup(own, ignored);
    }
    if (!state.cgroupRoot.empty()) {
        state.kind = TContainmentKind::ControlGroup;
        std::atexit(RemoveRunCgroup);
        return;
    }
    // As subreaper, orphaned descendants are reparented to this process, where SweepOrphans can
    // see and reap them.
    state.kind = TContainmentKind::Subreaper;
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
}

// Parses the whitespace-separated pid list in /proc/self/task/<tid>/children; a missing or
// unreadable file adds nothing.
void ChildrenOfTask(const std::string& task, std::vector<pid_t>& out) {
    const std::string path = "/proc/self/task/" + task + "/children";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::string text;
    char buffer[4096];
    // Reads to end of file, since the list may be longer than one buffer.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    const char* p = text.c_str();
    while (*p) {
        char* end;
        long pid = std::strtol(p, &end, 10);
        // strtol skips leading whitespace; when it parses nothing, the loop ends at the trailing
        // newline or any other text.
        if (end == p) break;
        out.push_back(static_cast<pid_t>(pid));
        p = end;
    }
}

// Orphans as the kernel lists them. It hands an orphan to the first living
// thread of the reaper, the main thread while that runs, so its list is the
// only one to read for them; `thread` adds a worker's own children.
std::vector<pid_t> Children(pid_t thread) {
    std::vector<pid_t> out;
    const pid_t main = ::getpid();
    ChildrenOfTask(std::to_string(main), out);
    // A worker's own forked children are listed under its tid, so both lists are read; on the main
    // thread only one is.
    if (thread != main) ChildrenOfTask(std::to_string(thread), out);
    return out;
}

// Kills and reaps every child no running stage owns: orphans that reached us.
void SweepOrphans() {
    // Holding SpawnLock means no fork is between its start and its registration, so an
    // unregistered child is never a stage being started.
    std::lock_guard lock(SpawnLock());
    // Killing a victim can orphan its own children onto this process, so each pass picks up the
    // newly reparented ones, for at most 1000 passes.
    for (int pass = 0; pass < 1000; ++pass) {
        std::vector<pid_t> victims;
        // A child is spared when it, or its process group, is a registered leader.
        for (pid_t child : Children(static_cast<pid_t>(::gettid())))
            if (!IsRunningLeaderLocked(child) && !IsRunningLeaderLocked(::getpgid(child))) victims.push_back(child);
        if (victims.empty()) return;
        // They are our unreaped children, so their pids cannot have been reused.
        for (pid_t pid : victims) ::kill(pid, SIGKILL);
        for (pid_t pid : victims) {
            int status;
            // __WALL reaps children of every clone kind; EINTR is retried, and any other error
            // stops the wait for that pid.
            while (::waitpid(pid, &status, __WALL) < 0 && errno == EINTR) {}
        }
    }
}

}  // namespace

std::string PrepareForRuns(const std::string& cgroupRoot) {
    TState& state = State();
    // call_once hands only the first caller's cgroupRoot to Prepare; every call returns the error
    // stored by that first one.
    std::call_once(state.once, Prepare, cgroupRoot);
    return state.error;
}

TContainmentKind Containment() {
    PrepareForRuns();
    return State().kind;
}

bool IgnoredAtStart(int signal) {
    PrepareForRuns();
    // Numbers outside 1 to 64 give false rather than an index outside the array.
    return signal > 0 && signal < 65 && State().ignoredAtStart[signal];
}

std::mutex& SpawnLock() {
    static std::mutex mutex;
    return mutex;
}

void RegisterLeaderLocked(pid_t pid) { Leaders().insert(pid); }

void ForgetLeader(pid_t pid) {
    std::lock_guard lock(SpawnLock());
    // find then erase by iterator removes a single copy; erasing by value would also drop a pid
    // that another worker has just registered.
    auto it = Leaders().find(pid);
    if (it != Leaders().end()) Leaders().erase(it);
}

TStageContainer::~TStageContainer() {
    // With no leaf (subreaper mode, a failed Create, or an earlier Collect) only the descriptor is
    // closed.
    if (dir_.empty()) {
        if (procsFd_ >= 0) ::close(procsFd_);
        return;
    }
    // Otherwise the leaf is killed and emptied so no process outlives the container; Collect's
    // error is dropped here.
    Kill();
    Collect();
}

bool TStageContainer::Create(std::string& error) {
    // In subreaper mode there is no leaf to make, and Create succeeds at once.
    if (Containment() != TContainmentKind::ControlGroup) return true;
    dir_ = State().cgroupRoot + "/stage-" + std::to_string(State().nextLeaf.fetch_add(1));
    if (::mkdir(dir_.c_str(), 0755) != 0) {
        error = Errno("cannot create the control group " + dir_);
        dir_.clear();
        return false;
    }
    // Opened before the fork so the child can join by descriptor; O_CLOEXEC closes it in the
    // program once exec succeeds.
    procsFd_ = ::open((dir_ + "/cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC);
    if (procsFd_ < 0) {
        error = Errno("cannot open " + dir_ + "/cgroup.procs");
        ::rmdir(dir_.c_str());
        dir_.clear();
        return false;
    }
    return true;
}

void TStageContainer::Kill() {
    if (!dir_.empty()) WriteText(dir_ + "/cgroup.kill", "1");
}

std::string TStageContainer::Collect() {
    if (procsFd_ >= 0) ::close(procsFd_);
    procsFd_ = -1;
    if (dir_.empty()) {
        SweepOrphans();
        return {};
    }
    // dir_ is emptied first, so the destructor or a second Collect does not wait again.
    std::string dir = std::move(dir_);
    dir_.clear();
    // cgroup.events signals a change of "populated" with POLLPRI.
    int events = ::open((dir + "/cgroup.events").c_str(), O_RDONLY | O_CLOEXEC);
    if (events < 0) return Errno("cannot open " + dir + "/cgroup.events");
    std::string error;
    // Each round rereads cgroup.events from offset 0 and stops on "populated 0". It rewrites
    // cgroup.kill at waited 0, 1000, 2000 … to catch late joiners, and gives up at 10000. Every
    // poll counts as 100 ms, even when it wakes sooner.
    for (int waited = 0;;) {
        char buffer[256];
        ssize_t n = ::pread(events, buffer, sizeof buffer - 1, 0);
        if (n < 0) {
            error = Errno("cannot read " + dir + "/cgroup.events");
            break;
        }
        // n is at most 255, so the terminator fits.
        buffer[n] = 0;
        if (std::strstr(buffer, "populated 0")) break;
        if (waited % 1000 == 0) WriteText(dir + "/cgroup.kill", "1");
        if (waited >= 10000) {
            error = "the programs in " + dir + " did not end within 10 s of being killed";
            break;
        }
        pollfd fd{events, POLLPRI, 0};
        ::poll(&fd, 1, 100);
        waited += 100;
    }
    ::close(events);
    while (::rmdir(dir.c_str()) != 0 && errno == EBUSY && error.empty()) ::usleep(1000);
    return error;
}

}  // namespace tavro::platform
