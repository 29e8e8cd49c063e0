/*
 * Implements containment on Windows with one job object per stage, plus an I/O completion port
 * bound to it. Create sets kill-on-close, die-on-unhandled-exception and the optional per-process
 * memory and CPU limits. Assign puts a suspended process into the job, and Kill terminates the
 * whole job. Collect polls the job's count of active processes, draining port messages as it
 * waits; ReadMessages records the ids of processes the CPU-time limit ended, and EndedForCpuTime
 * looks them up. Totals reads the job's accounting afterwards.
 */
#include "engine/platform/containment_win32.h"

#include "engine/platform/wide_text_win32.h"

#include <windows.h>

#include <algorithm>
#include <mutex>

namespace tavro::platform {

namespace {

HANDLE AsHandle(TNativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
TNativeHandle AsNative(HANDLE handle) { return reinterpret_cast<TNativeHandle>(handle); }

std::string Failed(const std::string& what) { return what + ": " + SystemMessage(::GetLastError()); }

// Job times count 100-nanosecond units, so dividing by 10 gives microseconds: 25,000,000 units
// become 2,500,000 µs, or 2.5 s.
std::int64_t Micros(const LARGE_INTEGER& hundredNanos) { return hundredNanos.QuadPart / 10; }

struct TState {
    std::once_flag once;
};

void Prepare() {
    // A crash ends the program at once with its exception's code, instead of
    // a dialog that waits for somebody to close it; programs take the mode over.
    ::SetErrorMode(::GetErrorMode() | SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
}

}  // namespace

// Prepare runs once, but the root is checked on every call: any non-empty root gets the
// explanatory error.
std::string PrepareForRuns(const std::string& cgroupRoot) {
    static TState state;
    std::call_once(state.once, Prepare);
    if (!cgroupRoot.empty()) return "control groups exist only on Linux; here every stage runs in a job object";
    return {};
}

TContainmentKind Containment() {
    PrepareForRuns();
    return TContainmentKind::JobObject;
}

TStageContainer::~TStageContainer() {
    // Closing the last handle kills whatever is left (JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE).
    if (job_ != kNoHandle) ::CloseHandle(AsHandle(job_));
    if (port_ != kNoHandle) ::CloseHandle(AsHandle(port_));
}

bool TStageContainer::Create(std::uint64_t processMemoryBytes, std::uint32_t cpuSeconds, std::string& error) {
    // Not inheritable, so only the tool holds it and the job dies with the tool.
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (!job) {
        error = Failed("cannot create a job object");
        return false;
    }
    job_ = AsNative(job);
    // A fresh port tied to no file, allowing one concurrent thread; it is bound to the job below,
    // with the job handle as its key.
    HANDLE port = ::CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    if (!port) {
        error = Failed("cannot create a completion port for the job object");
        // job_ is already stored, so the destructor closes it after this failure, as it does after
        // the one below.
        return false;
    }
    port_ = AsNative(port);
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{};
    association.CompletionKey = job;
    association.CompletionPort = port;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // An unhandled exception ends the process at once, whatever error mode it sets itself.
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    // Zero means no limit; only a set memory limit turns on limitsMemory_.
    if (processMemoryBytes) {
        limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        limits.ProcessMemoryLimit = static_cast<SIZE_T>(processMemoryBytes);
        limitsMemory_ = true;
    }
    if (cpuSeconds) {
        limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_TIME;
        // The limit counts 100-ns units, so 2 s becomes 20,000,000; widening to 64 bits first
        // keeps large second counts from overflowing.
        limits.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = std::int64_t{cpuSeconds} * 10000000;
    }
    if (!::SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association,
                                   sizeof association) ||
        !::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        error = Failed("cannot set the limits of a job object");
        return false;
    }
    return true;
}

bool TStageContainer::Assign(TNativeHandle process, std::string& error) {
    if (::AssignProcessToJobObject(AsHandle(job_), AsHandle(process))) return true;
    error = Failed("cannot put the program into its job object");
    return false;
}

void TStageContainer::Kill() {
    // Every process ended this way exits with code 1; before a successful Create this does
    // nothing.
    if (job_ != kNoHandle) ::TerminateJobObject(AsHandle(job_), 1);
}

void TStageContainer::ReadMessages(unsigned long waitMs) {
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED detail = nullptr;
    // Blocks for up to waitMs only until the first message; after that waitMs is 0, so the loop
    // drains what is queued and returns once the port is empty or the call fails.
    while (::GetQueuedCompletionStatus(AsHandle(port_), &message, &key, &detail, waitMs)) {
        // For the messages about one process the detail is its id.
        if (message == JOB_OBJECT_MSG_END_OF_PROCESS_TIME)
            endedForCpuTime_.push_back(static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(detail)));
        waitMs = 0;
    }
}

std::string TStageContainer::Collect() {
    if (job_ == kNoHandle) return {};
    // TerminateJobObject only starts the ends; files the processes hold are
    // free once none is left.
    for (int waited = 0;; waited += 50) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
        if (!::QueryInformationJobObject(AsHandle(job_), JobObjectBasicAccountingInformation, &info, sizeof info,
                                         nullptr))
            return Failed("cannot ask the job object what is left in it");
        if (info.ActiveProcesses == 0) break;
        if (waited % 1000 == 0) Kill();
        if (waited >= 10000) return "the programs of a job object did not end within 10 s of being killed";
        ReadMessages(50);
    }
    // A last drain picks up messages queued after the final count.
    ReadMessages(0);
    return {};
}

// If either query fails, its fields stay 0.
TJobTotals TStageContainer::Totals() const {
    TJobTotals totals;
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION times{};
    if (::QueryInformationJobObject(AsHandle(job_), JobObjectBasicAccountingInformation, &times, sizeof times,
                                    nullptr)) {
        totals.userTimeMicros = Micros(times.TotalUserTime);
        totals.systemTimeMicros = Micros(times.TotalKernelTime);
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION memory{};
    if (::QueryInformationJobObject(AsHandle(job_), JobObjectExtendedLimitInformation, &memory, sizeof memory, nullptr))
        totals.peakProcessMemoryKb = static_cast<std::int64_t>(memory.PeakProcessMemoryUsed / 1024);
    return totals;
}

bool TStageContainer::EndedForCpuTime(std::uint32_t processId) {
    // Pending messages are drained first, so an end reported just now is found.
    if (port_ != kNoHandle) ReadMessages(0);
    return std::find(endedForCpuTime_.begin(), endedForCpuTime_.end(), processId) != endedForCpuTime_.end();
}

}  // namespace tavro::platform
