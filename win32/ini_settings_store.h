// Remembered settings in an INI file: "Fields/StandardProgram" is the key
// StandardProgram of the section [Fields]. The file is UTF-8; a value is
// everything after the first "=", kept exactly, and one that would not
// survive that (line breaks, a leading quote) is written quoted with
// backslash escapes.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/settings_store.h"

namespace tavro::win32 {

class TIniSettingsStore final : public app::TSettingsStore {
public:
    // Reads the file now; a file that is missing or unreadable holds nothing.
    explicit TIniSettingsStore(std::filesystem::path file);

    std::optional<std::string> Value(const std::string& key) const override;
    void SetValue(const std::string& key, const std::string& value) override;
    void Clear() override;
    // Writes the file whole (through a temporary beside it), or removes it
    // when nothing is set. Returns "" or why not, naming the file.
    std::string Flush() override;
    std::vector<std::string> Keys() const override;
    // A line that is no key=value, section or comment: the file is something else.
    std::string ReadProblem() const override { return problem_; }

    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    std::map<std::string, std::string> values_;  // "Section/Key"
    std::string problem_;
};

// "%APPDATA%\TAVRO Compare\tavro-compare.ini", in the user's own profile.
std::filesystem::path UserSettingsFile();

}  // namespace tavro::win32
