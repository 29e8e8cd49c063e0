// Remembered settings in Qt's settings store (on Linux an INI-style file
// under the user's configuration folder).
#pragma once

#include <QSettings>

#include "app/settings_store.h"

namespace tavro::ui {

class TQtSettingsStore final : public app::TSettingsStore {
public:
    TQtSettingsStore();
    std::optional<std::string> Value(const std::string& key) const override;
    void SetValue(const std::string& key, const std::string& value) override;
    void Clear() override;
    std::string Flush() override;
    std::vector<std::string> Keys() const override;
    std::string ReadProblem() const override;

private:
    mutable QSettings settings_;
};

}  // namespace tavro::ui
