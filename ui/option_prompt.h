// The questions the Run menu asks when an option that needs a value is
// ticked: a line of text, or a folder. Both are modal and go through
// RunModal, so tests can answer them.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace tavro::ui {

// The text confirmed, or nothing when cancelled.
std::optional<QString> AskText(QWidget* owner, const QString& title, const QString& label, const QString& initial);
// The folder chosen, or nothing when cancelled.
std::optional<QString> AskFolder(QWidget* owner, const QString& title, const QString& initial);

}  // namespace tavro::ui
