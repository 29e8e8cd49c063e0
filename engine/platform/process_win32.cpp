#include "engine/platform/process.h"

#include "engine/platform/containment_win32.h"
#include "engine/platform/crash_codes_win32.h"
#include "engine/platform/wide_text_win32.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace tavro::platform {

namespace {

HANDLE AsHandle(TNativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
TNativeHandle AsNative(HANDLE handle) { return reinterpret_cast<TNativeHandle>(handle); }

std::int64_t Micros(const FILETIME& time) {
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<std::int64_t>(value.QuadPart / 10);
}

// One word as the C runtime's command-line parser gives it back: quoted when
// it holds a blank or a quote, or is empty; backslashes doubled only before a
// quote, the closing one included.
void AppendQuoted(std::wstring& line, const std::wstring& word) {
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += word;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// Windows programs split their own command line, so what the user typed goes
// over as it is, and only the words the tool adds are quoted.
std::wstring CommandLineOf(const TSpawnRequest& request) {
    std::wstring line;
    std::size_t from = 0;
    // A typed text that was taken as one file's name (spaces and all) is that
    // name, quoted; otherwise its first word would be taken for the program.
    const bool wholeIsOneFile = request.typedWords == 1 && request.argv[0] == request.typedCommand;
    if (!request.typedCommand.empty() && !wholeIsOneFile) {
        line = Widen(request.typedCommand);
        from = std::min(request.typedWords, request.argv.size());
    }
    for (std::size_t i = from; i < request.argv.size(); ++i) {
        if (!line.empty()) line += L' ';
        AppendQuoted(line, Widen(request.argv[i]));
    }
    return line;
}

// The tool's environment block with `settings` ("NAME=value") over it, names
// compared without case as Windows does; empty when there are none, so the
// program gets the tool's own. An empty value removes the variable.
std::wstring EnvironmentBlockWith(const std::vector<std::string>& settings) {
    if (settings.empty()) return {};
    auto nameOf = [](const std::wstring& entry) {
        // A leading '=' belongs to the name ("=C:=C:\\dir", the drives' folders).
        std::wstring name = entry.substr(0, entry.find(L'=', 1));
        for (wchar_t& c : name) c = static_cast<wchar_t>(::towupper(c));
        return name;
    };
    std::vector<std::wstring> entries;
    if (wchar_t* block = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1) entries.emplace_back(entry);
        ::FreeEnvironmentStringsW(block);
    }
    for (const std::string& setting : settings) {
        std::wstring wide = Widen(setting);
        const std::wstring name = nameOf(wide);
        std::erase_if(entries, [&](const std::wstring& e) { return nameOf(e) == name; });
        if (wide.size() > wide.find(L'=') + 1) entries.push_back(std::move(wide));
    }
    // The system expects the block sorted by name.
    std::sort(entries.begin(), entries.end(),
              [&](const std::wstring& a, const std::wstring& b) { return nameOf(a) < nameOf(b); });
    std::wstring block;
    for (const std::wstring& e : entries) block += e + L'\0';
    block += L'\0';
    return block;
}

// The system's message, with the program put where it names "%1".
std::string CannotStartMessage(DWORD code, const std::string& program) {
    std::string message = SystemMessage(code);
    if (std::size_t at = message.find("%1"); at != std::string::npos) message.replace(at, 2, program);
    return message;
}

// Inheritable copies of the three standard handles, the only handles the
// program gets; closed with this.
class TInheritedStreams {
public:
    ~TInheritedStreams() {
        for (HANDLE handle : handles_)
            if (handle) ::CloseHandle(handle);
    }
    bool Add(HANDLE handle, std::string& error) {
        HANDLE copy = nullptr;
        if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                               DUPLICATE_SAME_ACCESS)) {
            error = "cannot hand a standard stream to the program: " + SystemMessage(::GetLastError());
            return false;
        }
        handles_.push_back(copy);
        return true;
    }
    HANDLE operator[](std::size_t i) const { return handles_[i]; }
    HANDLE* Data() { return handles_.data(); }
    std::size_t Bytes() const { return handles_.size() * sizeof(HANDLE); }

private:
    std::vector<HANDLE> handles_;
};

// The tool's own standard error for the program; the null device when the
// tool has none (a window has no console), since every handle handed over
// must be a real one.
HANDLE OwnStandardError(HANDLE& opened) {
    HANDLE own = ::GetStdHandle(STD_ERROR_HANDLE);
    if (own && own != INVALID_HANDLE_VALUE) return own;
    opened = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return opened;
}

// A thread that reads the drain's pipe while the wait waits, keeping the
// first `cap` bytes, until the pipe ends or the wait is over.
class TDrainReader {
public:
    explicit TDrainReader(TOutputDrain& drain) : drain_(drain) {
        thread_ = ::CreateThread(nullptr, 64 * 1024, &TDrainReader::Run, this, 0, nullptr);
    }
    // Ends the reading, even of a pipe a descendant still holds open, and
    // takes what is left in it without waiting for more.
    ~TDrainReader() {
        if (thread_) {
            done_.store(true);
            // The cancel misses a read the thread has not started yet; it sees done_ before its next.
            while (::WaitForSingleObject(thread_, 0) != WAIT_OBJECT_0) {
                ::CancelSynchronousIo(thread_);
                ::WaitForSingleObject(thread_, 10);
            }
            ::CloseHandle(thread_);
        }
        if (!ended_) ReadAvailable();
    }
    TDrainReader(const TDrainReader&) = delete;
    TDrainReader& operator=(const TDrainReader&) = delete;

private:
    static DWORD WINAPI Run(void* self) {
        static_cast<TDrainReader*>(self)->Read();
        return 0;
    }
    void Keep(const char* data, DWORD n) {
        const std::size_t room = drain_.cap > drain_.text.size() ? drain_.cap - drain_.text.size() : 0;
        drain_.text.append(data, std::min<std::size_t>(room, n));
    }
    void Read() {
        char buffer[4096];
        DWORD n = 0;
        while (!done_.load()) {
            if (!::ReadFile(AsHandle(drain_.pipe), buffer, sizeof buffer, &n, nullptr)) {
                // Cancelled: the wait is over. Anything else: the pipe has ended.
                if (::GetLastError() != ERROR_OPERATION_ABORTED) ended_ = true;
                return;
            }
            Keep(buffer, n);
        }
    }
    void ReadAvailable() {
        char buffer[4096];
        DWORD available = 0, n = 0;
        while (::PeekNamedPipe(AsHandle(drain_.pipe), nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
               ::ReadFile(AsHandle(drain_.pipe), buffer, std::min<DWORD>(available, sizeof buffer), &n, nullptr) &&
               n > 0)
            Keep(buffer, n);
    }

    TOutputDrain& drain_;
    HANDLE thread_ = nullptr;
    std::atomic<bool> done_{false};
    bool ended_ = false;  // written by the thread, read once it has ended
};

}  // namespace

void WaitWithoutPidfds(bool) {}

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
    other.thread_ = kNoHandle;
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
        other.thread_ = kNoHandle;
    }
    return *this;
}

TChildProcess::~TChildProcess() { Abandon(); }

void TChildProcess::Abandon() noexcept {
    if (pid_ > 0) KillGroupAndReap();
    if (waitHandle_ != kNoHandle) ::CloseHandle(AsHandle(waitHandle_));
    if (thread_ != kNoHandle) ::CloseHandle(AsHandle(thread_));
    waitHandle_ = kNoHandle;
    thread_ = kNoHandle;
    container_.reset();
}

namespace {

// The program's three standard streams, made inheritable; false with the reason.
bool HandStreams(const TSpawnRequest& request, TInheritedStreams& streams, std::string& error) {
    // kNoHandle is also the value of the tool's own process handle: never hand that over.
    if (request.stdinHandle == kNoHandle || request.stdoutHandle == kNoHandle) {
        error = "no standard input or output was given for the program";
        return false;
    }
    HANDLE openedError = nullptr;
    const HANDLE ownError = request.stderrHandle == kNoHandle ? OwnStandardError(openedError) : nullptr;
    const bool handed = streams.Add(AsHandle(request.stdinHandle), error) &&
                        streams.Add(AsHandle(request.stdoutHandle), error) &&
                        streams.Add(ownError ? ownError : AsHandle(request.stderrHandle), error);
    if (openedError && openedError != INVALID_HANDLE_VALUE) ::CloseHandle(openedError);
    return handed;
}

// The start attribute that lets only the given handles reach the program,
// never another handle someone made inheritable meanwhile (another stage's,
// on another thread).
class THandleListAttribute {
public:
    THandleListAttribute() = default;
    THandleListAttribute(const THandleListAttribute&) = delete;
    THandleListAttribute& operator=(const THandleListAttribute&) = delete;
    ~THandleListAttribute() {
        if (attributes_) ::DeleteProcThreadAttributeList(attributes_);
    }

    bool Set(TInheritedStreams& streams, std::string& error) {
        SIZE_T bytes = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &bytes);
        store_.resize(bytes);
        auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(store_.data());
        if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &bytes)) {
            error = "cannot start the program: " + SystemMessage(::GetLastError());
            return false;
        }
        attributes_ = attributes;
        if (!::UpdateProcThreadAttribute(attributes_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, streams.Data(),
                                         streams.Bytes(), nullptr, nullptr)) {
            error = "cannot start the program: " + SystemMessage(::GetLastError());
            return false;
        }
        return true;
    }
    LPPROC_THREAD_ATTRIBUTE_LIST Get() const { return attributes_; }

private:
    std::vector<unsigned char> store_;
    LPPROC_THREAD_ATTRIBUTE_LIST attributes_ = nullptr;
};

}  // namespace

std::optional<TChildProcess> TChildProcess::Spawn(const TSpawnRequest& request, std::string& error) {
    if (request.argv.empty()) {
        error = "empty command line";
        return std::nullopt;
    }
    error = PrepareForRuns();
    if (!error.empty()) return std::nullopt;
    // The job first, so the program is in it before any of it runs.
    auto container = std::make_unique<TStageContainer>();
    if (!container->Create(request.addressSpaceBytes, request.cpuSeconds, error)) return std::nullopt;

    TInheritedStreams streams;
    if (!HandStreams(request, streams, error)) return std::nullopt;
    THandleListAttribute handleList;
    if (!handleList.Set(streams, error)) return std::nullopt;
    LPPROC_THREAD_ATTRIBUTE_LIST attributes = handleList.Get();
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    // A console program started from a window gets a console of its own: hidden.
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.StartupInfo.hStdInput = streams[0];
    startup.StartupInfo.hStdOutput = streams[1];
    startup.StartupInfo.hStdError = streams[2];
    startup.lpAttributeList = attributes;

    std::wstring commandLine = CommandLineOf(request);  // CreateProcessW may write into it
    std::wstring environment = EnvironmentBlockWith(request.environment);
    const std::wstring folder = Widen(request.workingDirectory);
    PROCESS_INFORMATION info{};
    // Suspended until it is in its job. A process group of its own, as on
    // POSIX systems: the Ctrl+C that stops the tool does not reach it.
    const DWORD flags =
        CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT;
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags,
                          environment.empty() ? nullptr : environment.data(), folder.empty() ? nullptr : folder.c_str(),
                          &startup.StartupInfo, &info)) {
        error = CannotStartMessage(::GetLastError(), request.argv[0]);
        return std::nullopt;
    }
    TChildProcess child(static_cast<std::int64_t>(info.dwProcessId), AsNative(info.hProcess), AsNative(info.hThread),
                        nullptr);
    if (!container->Assign(child.waitHandle_, error)) {
        ::TerminateProcess(info.hProcess, 1);
        ::WaitForSingleObject(info.hProcess, INFINITE);
        child.pid_ = -1;
        return std::nullopt;
    }
    child.container_ = std::move(container);
    if (::ResumeThread(info.hThread) == static_cast<DWORD>(-1)) {
        error = "cannot start the program: " + SystemMessage(::GetLastError());
        child.KillGroupAndReap();
        return std::nullopt;
    }
    return child;
}

TWaitStatus TChildProcess::Wait(std::optional<std::chrono::milliseconds> timeout, TNativeHandle stop,
                                TOutputDrain* drain) {
    if (pid_ <= 0) return TWaitStatus::Ended;
    std::optional<TDrainReader> reader;
    if (drain && drain->pipe != kNoHandle) reader.emplace(*drain);
    HANDLE handles[2] = {AsHandle(waitHandle_), AsHandle(stop)};
    const DWORD count = stop == kNoHandle ? 1 : 2;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    for (;;) {
        DWORD waitMs = INFINITE;
        if (timeout) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            waitMs = left <= 0 ? 0 : static_cast<DWORD>(std::min<std::int64_t>(left, INFINITE - 1));
        }
        // The program's end comes first when both are signalled.
        const DWORD got = ::WaitForMultipleObjects(count, handles, FALSE, waitMs);
        if (got == WAIT_OBJECT_0) break;
        if (got == WAIT_OBJECT_0 + 1) return TWaitStatus::Stopped;
        if (got == WAIT_FAILED) {
            waitError_ = "WaitForMultipleObjects: " + SystemMessage(::GetLastError());
            return TWaitStatus::Failed;
        }
        // Out of time by the wait itself, never by the exit code: 259 is a
        // code like any other. One that ended as the time ran out has ended.
        if (got == WAIT_TIMEOUT && timeout && Clock::now() >= deadline) {
            if (::WaitForSingleObject(handles[0], 0) == WAIT_OBJECT_0) break;
            return TWaitStatus::StillRunning;
        }
    }
    // Ctrl+Break reaches every program on the console, and it may end before
    // the tool's own handler has raised the stop: that end is the stop's.
    DWORD code = 0;
    if (count == 2 && ::GetExitCodeProcess(handles[0], &code) && code == STATUS_CONTROL_C_EXIT &&
        ::WaitForSingleObject(handles[1], 1000) == WAIT_OBJECT_0)
        return TWaitStatus::Stopped;
    return TWaitStatus::Ended;
}

TWaitStatus TChildProcess::PollingWait(std::optional<std::chrono::milliseconds> timeout, TNativeHandle stop,
                                       TOutputDrain* drain) {
    return Wait(timeout, stop, drain);
}

TProcessEnd TChildProcess::KillGroupAndReap() {
    TProcessEnd end;
    if (pid_ <= 0) return end;
    const HANDLE process = AsHandle(waitHandle_);
    if (container_) container_->Kill();
    // The job ends it with exit code 1 unless it had ended by itself.
    if (::WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) {
        end.error = "the program did not end within 10 s of being killed";
        return end;
    }
    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code)) {
        end.error = "cannot learn how the program ended: " + SystemMessage(::GetLastError());
        return end;
    }
    const std::uint32_t id = static_cast<std::uint32_t>(pid_);
    pid_ = -1;
    TJobTotals totals;
    bool cpuLimit = false;
    if (container_) {
        std::string left = container_->Collect();
        if (!left.empty()) end.error = left;
        totals = container_->Totals();
        cpuLimit = container_->EndedForCpuTime(id);
        // Every process that ran has committed some memory; Wine (8.0) keeps
        // no peak for a job, and a limit judged on nothing would pass anything.
        if (end.error.empty() && container_->LimitsMemory() && totals.peakProcessMemoryKb == 0)
            end.error = "the system did not report the program's peak memory, so the memory limit cannot be judged";
        container_.reset();
    }
    end.exitCode = code;
    if (cpuLimit) {
        end.cause = TEndCause::CpuTimeLimit;
        end.causeInWords = "ended by the system at its CPU-time limit";
    } else if (std::optional<std::string> crash = CrashInWords(code)) {
        end.cause = TEndCause::Crashed;
        end.causeInWords = "crashed: " + *crash;
    }
    // Times: the job's own count covers every thread of every process it
    // held, the program's descendants too, and is what Windows reports.
    // Wine (8.0) counts nothing in a job and answers GetProcessTimes on
    // another process with the caller's own times; there only the program's
    // main thread is counted right (GetThreadTimes), threads it started are
    // not. Measured with a program burning 300 ms of CPU: the job 0 ms,
    // GetProcessTimes 30 ms (the tool's own), GetThreadTimes 300-310 ms.
    // The larger of the job and the main thread is right on both.
    FILETIME created, exited, kernel, user;
    std::int64_t threadUser = 0, threadKernel = 0;
    if (::GetThreadTimes(AsHandle(thread_), &created, &exited, &kernel, &user)) {
        threadUser = Micros(user);
        threadKernel = Micros(kernel);
    }
    end.userTimeMicros = std::max(totals.userTimeMicros, threadUser);
    end.systemTimeMicros = std::max(totals.systemTimeMicros, threadKernel);
    end.peakMemoryKb = totals.peakProcessMemoryKb;
    return end;
}

void DisableCoreDumps() {}

std::string FindProgram(const std::string& program) {
    // As CreateProcessW finds it: ".exe" added to a name without an
    // extension, and a bare name looked for in the tool's folder, the
    // current one, the system's folders and then PATH.
    const std::wstring name = Widen(program);
    DWORD size = ::SearchPathW(nullptr, name.c_str(), L".exe", 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring found(size, L'\0');
    size = ::SearchPathW(nullptr, name.c_str(), L".exe", size, found.data(), nullptr);
    if (size == 0 || size >= found.size()) return {};
    found.resize(size);
    const DWORD attributes = ::GetFileAttributesW(found.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    return Narrow(found);
}

// The stack is the size the program's file asks for; nothing here changes it.
std::uint64_t StackLimitCeiling() { return kUnlimitedStack; }

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// Handles are not limited per process the way descriptors are.
std::string RoomForJobs(unsigned) { return {}; }

unsigned ProcessorCount() {
    const DWORD n = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return n > 0 ? static_cast<unsigned>(n) : 1;
}

}  // namespace tavro::platform
