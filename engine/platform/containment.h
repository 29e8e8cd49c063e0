// Keeping every process a stage starts inside that stage: when the stage ends,
// all of them are killed and reaped, including those that left the program's
// process group or session, or were orphaned on the way.
#pragma once

#include <string>

namespace tavro::platform {

enum class TContainmentKind {
    ControlGroup,  // a cgroup v2 leaf per stage, emptied with cgroup.kill
    Subreaper,     // the tool adopts orphans and kills those no running stage owns
    JobObject,     // a job per stage, killed whole, and killed with the tool
};

// Readies the process for running programs, once, and chooses the
// containment. On POSIX systems: SIGCHLD back to its default (an inherited
// "ignore" would have the kernel reap our children), the signals that were
// ignored at start noted so programs keep ignoring them, and a cgroup root
// from `cgroupRoot` or else from TAVRO_CGROUP_ROOT; with neither, the tool's
// own cgroup is used when it is a writable cgroup v2 one, and the subreaper
// otherwise. On Windows: no crash dialogs, and a job per stage. Later calls
// change nothing. Returns why a requested cgroup root cannot be used, or "".
std::string PrepareForRuns(const std::string& cgroupRoot = {});

TContainmentKind Containment();

}  // namespace tavro::platform
