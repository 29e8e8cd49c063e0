/*
 * Gives the same process checks on Windows. A process is alive while a zero-timeout wait on its
 * handle times out; the command-line search walks a Toolhelp snapshot and reads each process's
 * command line out of that process's own memory, through NtQueryInformationProcess and its process
 * environment block. The two polling helpers wait 300 times 10 ms, as on POSIX.
 */
#include "tests/support/test_support.h"

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <chrono>
#include <thread>

#include "engine/platform/wide_text_win32.h"

namespace tavro::test {

namespace {

// A process's command line as it was started, read from its own memory: the
// system keeps no other copy another process may read.
std::string CommandLineOf(DWORD pid) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    // A process that cannot be opened with these rights yields an empty line and so is never
    // reported as mentioning anything.
    if (!process) return {};
    std::string line;
    using TQuery = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    // Looked up in ntdll at run time; if the lookup fails, query is null and the line stays empty.
    auto query = reinterpret_cast<TQuery>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    // Each step needs the one before: the basic information gives the PEB's address, the PEB gives
    // the parameters' address, and the parameters give the command line's buffer and length.
    if (query && query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) == 0 &&
        ::ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, nullptr) &&
        ::ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof parameters, nullptr)) {
        // Length counts bytes, not wide characters, hence the division.
        std::wstring text(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
        if (::ReadProcessMemory(process, parameters.CommandLine.Buffer, text.data(), parameters.CommandLine.Length,
                                nullptr))
            line = platform::Narrow(text);
    }
    ::CloseHandle(process);
    return line;
}

}  // namespace

bool ProcessExists(int pid) {
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    // A pid that cannot be opened counts as gone.
    if (!process) return false;
    // WAIT_TIMEOUT means the handle is not yet signalled, so the process has not ended.
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}

bool ProcessGoneSoon(int pid) {
    for (int i = 0; i < 300; ++i) {
        if (!ProcessExists(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<int> ProcessesMentioning(const std::string& text) {
    std::vector<int> found;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (bool more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
        const int pid = static_cast<int>(entry.th32ProcessID);
        // Pid 0 is skipped; the existence check comes last because the snapshot can still list a
        // process that has ended.
        if (pid != 0 && CommandLineOf(entry.th32ProcessID).find(text) != std::string::npos && ProcessExists(pid))
            found.push_back(pid);
    }
    ::CloseHandle(snapshot);
    return found;
}

std::vector<int> ProcessesLeftMentioning(const std::string& text) {
    for (int i = 0; i < 300; ++i) {
        if (ProcessesMentioning(text).empty()) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ProcessesMentioning(text);
}

}  // namespace tavro::test
