// Where remembered settings live between starts: Qt's settings store in the
// Qt window, an INI file elsewhere. Keys and values are plain text.
#pragma once

#include <optional>
#include <string>

namespace tavro::app {

class TSettingsStore {
public:
    virtual ~TSettingsStore() = default;
    virtual std::optional<std::string> Value(const std::string& key) const = 0;
    virtual void SetValue(const std::string& key, const std::string& value) = 0;
    // Forgets every key.
    virtual void Clear() = 0;
    // Writes out what was set, where the store holds it back.
    virtual void Flush() {}
};

}  // namespace tavro::app
