// Where remembered settings live between starts: Qt's settings store in the
// Qt window, an INI file elsewhere. Keys and values are plain text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavro::app {

class TSettingsStore {
public:
    virtual ~TSettingsStore() = default;
    virtual std::optional<std::string> Value(const std::string& key) const = 0;
    virtual void SetValue(const std::string& key, const std::string& value) = 0;
    // Forgets every key.
    virtual void Clear() = 0;
    // Writes out what was set, where the store holds it back; "" or why it
    // could not be written.
    virtual std::string Flush() { return {}; }
    // Every key the store holds, for telling a store of these settings from
    // one that holds something else.
    virtual std::vector<std::string> Keys() const { return {}; }
    // Why what the store holds could not be read (a file that is no settings
    // file), or "".
    virtual std::string ReadProblem() const { return {}; }
};

}  // namespace tavro::app
