/*
 * Gives the Windows answers to which file starting a program runs. A file counts as executable
 * when it is a regular file whose lower-cased extension is listed in PATHEXT. FindAllInPath tries
 * the folders CreateProcess searches, in its order, and keeps every match; FindInPath takes the
 * first of them.
 */
#include "engine/platform/program_lookup.h"

#include "engine/platform/environment.h"
#include "engine/platform/files.h"
#include "engine/platform/wide_text_win32.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace tavro::platform {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The extension of the path's last part, lower case, with its dot; "" for none.
std::string ExtensionOf(const std::string& path) {
    // A dot before the last separator belongs to a folder: in "C:\a.b\tool" the dot is at 4 and
    // the separator at 6, so there is no extension.
    const std::size_t slash = path.find_last_of("\\/:");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return Lower(path.substr(dot));
}

std::vector<std::string> Split(const std::string& list, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = list.find(separator, start);
        // Empty pieces are kept: "a;;b" gives three parts, and "" gives one empty part, which
        // never equals an extension.
        parts.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::string SystemFolder(UINT (*get)(LPWSTR, UINT)) {
    wchar_t buffer[MAX_PATH];
    const UINT n = get(buffer, MAX_PATH);
    // 0 means failure, and MAX_PATH or more means the buffer was too small; both give "", and
    // FindAllInPath skips that folder.
    return n > 0 && n < MAX_PATH ? Narrow(std::wstring(buffer, n)) : std::string();
}

std::string ToolFolder() {
    wchar_t buffer[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A full buffer means the name was cut short, so it counts as failure and yields no folder.
    const std::string path = n > 0 && n < MAX_PATH ? Narrow(std::wstring(buffer, n)) : std::string();
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

bool HoldsPath(const std::string& program) {
    return program.find_first_of("\\/") != std::string::npos || (program.size() >= 2 && program[1] == ':');
}

std::string PathHere(const std::string& name) { return ".\\" + name; }

const char* PathSeparators() { return "\\/"; }

std::string ProgramFile(const std::string& path) {
    // Any extension keeps the path as it is, even one PATHEXT lacks; "run" becomes "run.exe" only
    // when no regular file "run" exists.
    if (!ExtensionOf(path).empty() || IsRegularFile(path)) return path;
    return path + ".exe";
}

bool IsExecutableFile(const std::string& path) {
    // Windows has no execute bit: a program is a file of a kind PATHEXT names.
    if (!IsRegularFile(path)) return false;
    const std::string extension = ExtensionOf(path);
    if (extension.empty()) return false;
    // The list is lower-cased so that ".EXE" matches the lower-cased extension.
    const std::string kinds = Lower(EnvironmentValue("PATHEXT").value_or(".COM;.EXE;.BAT;.CMD"));
    for (const std::string& kind : Split(kinds, ';'))
        if (kind == extension) return true;
    return false;
}

std::optional<std::string> FindInPath(const std::string& name) {
    std::vector<std::string> all = FindAllInPath(name);
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::vector<std::string> FindAllInPath(const std::string& name) {
    // Where CreateProcess looks for a program named without a folder, in its
    // order: the tool's folder, the current one, the system's, then PATH. As it
    // does, ".exe" is added to a name that has no extension.
    const std::string file = ExtensionOf(name).empty() ? name + ".exe" : name;
    std::vector<std::string> folders = {ToolFolder(), ".", SystemFolder(::GetSystemDirectoryW),
                                        SystemFolder(::GetWindowsDirectoryW)};
    for (std::string& folder : Split(EnvironmentValue("PATH").value_or(""), ';')) {
        // Quotes around a whole entry are stripped; empty entries are dropped rather than meaning
        // the current folder.
        if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
            folder = folder.substr(1, folder.size() - 2);
        if (!folder.empty()) folders.push_back(folder);
    }
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        // The separator is added only when the folder lacks one, so "C:\" and "a.exe" give
        // "C:\a.exe".
        const std::string candidate = folder + (folder.back() == '\\' || folder.back() == '/' ? "" : "\\") + file;
        if (IsExecutableFile(candidate)) found.push_back(candidate);
    }
    return found;
}

}  // namespace tavro::platform
