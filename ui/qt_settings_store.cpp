#include "ui/qt_settings_store.h"

namespace tavro::ui {

namespace {
QString Key(const std::string& key) { return QString::fromStdString(key); }
}  // namespace

TQtSettingsStore::TQtSettingsStore() : settings_(QStringLiteral("TAVRO"), QStringLiteral("tavro-compare")) {}

std::optional<std::string> TQtSettingsStore::Value(const std::string& key) const {
    const QVariant value = settings_.value(Key(key));
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

void TQtSettingsStore::SetValue(const std::string& key, const std::string& value) {
    settings_.setValue(Key(key), QString::fromStdString(value));
}

void TQtSettingsStore::Clear() { settings_.clear(); }

}  // namespace tavro::ui
