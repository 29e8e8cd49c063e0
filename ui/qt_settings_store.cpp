/*
 * Adapts QSettings to the app's settings store, converting keys and values between std::string and
 * QString. Problems surface only through Flush and ReadProblem, which turn QSettings' status into
 * a message that is empty when there is none.
 */
#include "ui/qt_settings_store.h"

namespace tavro::ui {

namespace {
QString Key(const std::string& key) { return QString::fromStdString(key); }
}  // namespace

TQtSettingsStore::TQtSettingsStore() : settings_(QStringLiteral("TAVRO"), QStringLiteral("tavro-compare")) {}

std::optional<std::string> TQtSettingsStore::Value(const std::string& key) const {
    const QVariant value = settings_.value(Key(key));
    // An absent key gives an invalid QVariant, so it is told apart from a stored empty string.
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

void TQtSettingsStore::SetValue(const std::string& key, const std::string& value) {
    settings_.setValue(Key(key), QString::fromStdString(value));
}

void TQtSettingsStore::Clear() { settings_.clear(); }

std::string TQtSettingsStore::Flush() {
    // status() reflects the write only after sync() has run.
    settings_.sync();
    const std::string file = settings_.fileName().toStdString();
    switch (settings_.status()) {
    case QSettings::NoError: return {};
    case QSettings::AccessError: return "cannot write " + file;
    case QSettings::FormatError: return file + " is no settings file";
    }
    // Reached only for a status the switch does not list, which is treated as a write failure.
    return "cannot write " + file;
}

std::vector<std::string> TQtSettingsStore::Keys() const {
    std::vector<std::string> keys;
    for (const QString& key : settings_.allKeys()) keys.push_back(key.toStdString());
    return keys;
}

std::string TQtSettingsStore::ReadProblem() const {
    // The file is read at the first question asked of it, and only then is its status known.
    settings_.allKeys();
    if (settings_.status() != QSettings::FormatError) return {};
    return settings_.fileName().toStdString() + " is no settings file";
}

}  // namespace tavro::ui
