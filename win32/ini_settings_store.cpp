/*
 * Keeps settings in one sorted map keyed "Section/Key". The constructor fills the map from the
 * file, and Value, SetValue, Clear and Keys work only on the map. Nothing reaches the disk until
 * Flush writes the whole map back, or removes the file when the map is empty. Quoted writes a
 * value that needs it and Unquoted restores it on the next read, so the two must stay exact
 * inverses.
 */
#include "win32/ini_settings_store.h"

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "win32/wide_text.h"

namespace tavro::win32 {

namespace {

// Only two kinds of value are quoted: one that would break its line, and one starting with a
// quote, which the next read would take for quoted text. All others, backslashes included, are
// written bare.
bool NeedsQuotes(const std::string& value) {
    return (!value.empty() && value.front() == '"') || value.find_first_of("\r\n") != std::string::npos;
}

std::string Quoted(const std::string& value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '\\' || c == '"') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out + '"';
}

// Text that does not both start and end with a quote comes back unchanged. Inside the quotes, a
// backslash takes the next character literally, except that n and r become line breaks. Example:
// the value "x with a leading quote is written as "\"x" and reads back as "x.
std::string Unquoted(const std::string& text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return text;
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 2 < text.size()) {
            c = text[++i];
            if (c == 'n') c = '\n';
            else if (c == 'r') c = '\r';
        }
        out += c;
    }
    return out;
}

// FormatMessageW allocates the text itself, and LocalFree releases it. The message's trailing line
// break and spaces are cut. A code the system has no text for becomes "error " followed by its
// number, for example "error 1234".
std::string SystemError(DWORD code) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = text ? text : L"";
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : Utf8(message);
}

}  // namespace

TIniSettingsStore::TIniSettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    // A missing or unreadable file gives a stream that fails at once, so the loop never runs and
    // the store starts empty.
    std::ifstream in(file_, std::ios::binary);
    std::string line, section;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        // Lines may end in CRLF or LF. A UTF-8 byte order mark is removed from any line that
        // starts with one, not only from the first line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // A bracketed line names the section for the lines after it. Keys that come before any
        // section are stored with no prefix.
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t equals = line.find('=');
        // Only the first line that is no setting is kept in problem_. Later ones are skipped
        // quietly, and the good lines around them still load.
        if (equals == std::string::npos) {
            if (problem_.empty())
                problem_ = "line " + std::to_string(number) + " of " + Utf8(file_.wstring()) + " is no setting";
            continue;
        }
        const std::string key = line.substr(0, equals);
        // Nothing is trimmed, so "a = b" stores the key "a " with the value " b". A repeated key
        // keeps the last value read.
        values_[section.empty() ? key : section + "/" + key] = Unquoted(line.substr(equals + 1));
    }
}

std::optional<std::string> TIniSettingsStore::Value(const std::string& key) const {
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void TIniSettingsStore::SetValue(const std::string& key, const std::string& value) { values_[key] = value; }

void TIniSettingsStore::Clear() { values_.clear(); }

std::vector<std::string> TIniSettingsStore::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

std::string TIniSettingsStore::Flush() {
    const std::wstring name = file_.wstring();
    // An empty map deletes the file, and a file or folder that is already missing counts as
    // success.
    if (values_.empty()) {
        if (!DeleteFileW(name.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND &&
            GetLastError() != ERROR_PATH_NOT_FOUND)
            return "cannot remove the settings file " + Utf8(name) + ": " + SystemError(GetLastError());
        return {};
    }
    std::ostringstream text;
    auto line = [&text](const std::string& key, const std::string& value) {
        text << key << '=' << (NeedsQuotes(value) ? Quoted(value) : value) << "\r\n";
    };
    // Keys of no section first: after a section's header they would be read as its own.
    for (const auto& [key, value] : values_)
        if (key.find('/') == std::string::npos) line(key, value);
    std::string section;
    // The map is sorted, so the keys of one section sit next to each other: anything between "A/x"
    // and "A/z" starts with "A/". A header is therefore written once for each section, at the
    // first key whose prefix differs from the last one.
    for (const auto& [key, value] : values_) {
        const std::size_t slash = key.find('/');
        if (slash == std::string::npos) continue;
        if (key.compare(0, slash, section) != 0 || section.size() != slash) {
            section = key.substr(0, slash);
            text << "\r\n[" << section << "]\r\n";
        }
        line(key.substr(slash + 1), value);
    }
    std::error_code ignored;
    // A folder that cannot be made is not reported here; CreateFileW then fails and its error is
    // returned instead.
    std::filesystem::create_directories(file_.parent_path(), ignored);
    const std::wstring temporary = name + L".new";
    const std::string bytes = text.str();
    HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "cannot write the settings file " + Utf8(temporary) + ": " + SystemError(GetLastError());
    DWORD written = 0;
    const bool wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                       written == bytes.size() && FlushFileBuffers(file);
    // The error is read before CloseHandle, which may change it. Below, MoveFileExW's own error is
    // reported when the write itself succeeded.
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!wrote || !MoveFileExW(temporary.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD cause = wrote ? GetLastError() : error;
        // The temporary file is removed whether the write or the move failed.
        DeleteFileW(temporary.c_str());
        return "cannot write the settings file " + Utf8(name) + ": " + SystemError(cause);
    }
    return {};
}

std::filesystem::path UserSettingsFile() {
    PWSTR folder = nullptr;
    std::filesystem::path base;
    // The roaming application data folder is used, and it is created if it is missing. The shell
    // allocates folder, and CoTaskMemFree releases it whether the call succeeded or not.
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &folder))) base = folder;
    CoTaskMemFree(folder);
    if (base.empty()) {
        // A buffer of 32768 wide characters holds any environment variable. If both lookups fail,
        // base stays empty and the path returned is relative to the working directory.
        std::vector<wchar_t> profile(32768, L'\0');
        if (GetEnvironmentVariableW(L"USERPROFILE", profile.data(), static_cast<DWORD>(profile.size())))
            base = profile.data();
    }
    return base / L"TAVRO Compare" / L"tavro-compare.ini";
}

}  // namespace tavro::win32
