// For the POSIX sources of the platform layer only: the parts of containment
// that starting and reaping a program use.
#pragma once

#include <mutex>
#include <string>
#include <sys/types.h>

#include "engine/platform/containment.h"

namespace tavro::platform {

// Whether the signal was ignored when the tool started.
bool IgnoredAtStart(int signal);

// The container of one program and everything it starts.
class TStageContainer {
public:
    TStageContainer() = default;
    TStageContainer(const TStageContainer&) = delete;
    TStageContainer& operator=(const TStageContainer&) = delete;
    ~TStageContainer();

    // Makes the container; on failure returns false and sets `error`.
    bool Create(std::string& error);
    // A descriptor the new program writes "0" to before it runs, to join the
    // container; -1 when joining is not needed (subreaper).
    int JoinFd() const { return procsFd_; }

    // Kills everything in the container (the leader is killed by the caller
    // too, by its pid and its group, which covers the subreaper).
    void Kill();
    // After the leader has been reaped: waits until nothing is left, reaping
    // orphans that reached the tool. Returns "" or why it could not be done,
    // in which case the run must not go on.
    std::string Collect();

private:
    std::string dir_;
    int procsFd_ = -1;
};

// Spawning holds this lock from the fork until the new program is registered
// as running, so that no sweep of orphans takes it for one.
std::mutex& SpawnLock();
// Under SpawnLock: the program is a running stage's leader. Its group is
// spared by sweeps until it is forgotten (after it has been reaped).
void RegisterLeaderLocked(pid_t pid);
void ForgetLeader(pid_t pid);

}  // namespace tavro::platform
