/*
 * Builds a Qt input or folder dialog and runs it through RunModal, so an installed answer can
 * stand in for the user. A value comes back only when the dialog is accepted.
 */
#include "ui/option_prompt.h"

#include <QFileDialog>
#include <QInputDialog>

#include "ui/modal_runner.h"

namespace tavro::ui {

std::optional<QString> AskText(QWidget* owner, const QString& title, const QString& label, const QString& initial) {
    QInputDialog dialog(owner);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> AskFolder(QWidget* owner, const QString& title, const QString& initial) {
    QFileDialog dialog(owner, title, initial);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // An accepted folder dialog with no selection also counts as cancelled.
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace tavro::ui
