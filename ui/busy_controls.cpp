/*
 * Turns the listed inputs and commands off during a run and back on after it, and swaps the
 * compare button's caption.
 */
#include "ui/busy_controls.h"

#include <QAction>
#include <QPushButton>

namespace tavro::ui {

void TBusyControls::SetRunning(bool running) {
    for (QWidget* input : inputs_) input->setEnabled(!running);
    for (QAction* command : commands_) command->setEnabled(!running);
    compare_.setText(QString::fromUtf8(running ? kStopCaption : kCompareCaption));
}

}  // namespace tavro::ui
