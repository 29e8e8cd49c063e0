/*
 * Hands each modal dialog to the innermost installed answer, or to exec() when none is installed;
 * a scope swaps its answer in and restores the previous one when destroyed.
 */
#include "ui/modal_runner.h"

#include <QDialog>

namespace tavro::ui {

namespace {
// Only the window's thread shows dialogs.
TModalAnswer& InstalledAnswer() {
    static TModalAnswer answer;
    return answer;
}
}  // namespace

int RunModal(QDialog& dialog) {
    // An empty std::function tests false.
    if (TModalAnswer& answer = InstalledAnswer()) return answer(dialog);
    return dialog.exec();
}

TModalAnswerScope::TModalAnswerScope(TModalAnswer answer) : previous_(std::move(InstalledAnswer())) {
    InstalledAnswer() = std::move(answer);
}

TModalAnswerScope::~TModalAnswerScope() { InstalledAnswer() = std::move(previous_); }

}  // namespace tavro::ui
