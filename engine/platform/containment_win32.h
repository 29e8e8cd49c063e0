// For the Windows sources of the platform layer only: the parts of containment
// that starting and reaping a program use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/containment.h"
#include "engine/platform/native_handle.h"

namespace tavro::platform {

// What the system counted for every process that was in a job.
struct TJobTotals {
    std::int64_t userTimeMicros = 0;
    std::int64_t systemTimeMicros = 0;
    std::int64_t peakProcessMemoryKb = 0;  // the largest commit of any one of them
};

// The Job Object of one program and everything it starts. Nothing can leave
// it, and closing it (also when the tool dies) kills whatever is still in it.
class TStageContainer {
public:
    TStageContainer() = default;
    TStageContainer(const TStageContainer&) = delete;
    TStageContainer& operator=(const TStageContainer&) = delete;
    ~TStageContainer();

    // Makes the job with the limits every process in it gets (0: none); on
    // failure returns false and sets `error`.
    bool Create(std::uint64_t processMemoryBytes, std::uint32_t cpuSeconds, std::string& error);
    // Puts a process created suspended into the job, before it runs.
    bool Assign(TNativeHandle process, std::string& error);

    // Kills everything in the job.
    void Kill();
    // After the leader has ended: waits until nothing is left in the job.
    // Returns "" or why it could not be done, in which case the run must not
    // go on.
    std::string Collect();
    TJobTotals Totals() const;
    // Whether the system ended the process for its CPU-time limit.
    bool EndedForCpuTime(std::uint32_t processId);
    bool LimitsMemory() const { return limitsMemory_; }

private:
    void ReadMessages(unsigned long waitMs);

    TNativeHandle job_ = kNoHandle;
    bool limitsMemory_ = false;
    TNativeHandle port_ = kNoHandle;              // the job's messages: its processes' ends and limits
    std::vector<std::uint32_t> endedForCpuTime_;  // ids of processes the CPU-time limit ended
};

}  // namespace tavro::platform
