// The application's message boxes: the error display that every escaping
// exception reaches, and the warning a run leaves behind.
#pragma once

#include <QString>

class QWidget;

namespace tavro::ui {

// The application title: the caption of every box the application shows.
inline constexpr const char* kApplicationTitle = "TAVRO Compare";

// Shows `message` with a closing period where it needs one, error icon and OK,
// modal to the active window. Returns when the user has pressed OK.
void ShowErrorBox(const QString& message);

// Trouble that did not stop a run, told once the run has ended.
void ShowWarningBox(QWidget* owner, const QString& message);

// A Yes/No question; true for Yes.
bool AskYesNo(QWidget* owner, const QString& question);

}  // namespace tavro::ui
