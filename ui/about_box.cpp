/*
 * Builds the about text and shows it in a plain-text information box that is modal to its owner
 * window and runs through the shared modal runner.
 */
#include "ui/about_box.h"

#include <QMessageBox>

#include "ui/modal_runner.h"

namespace tavro::ui {

QString AboutText() {
    return QStringLiteral(
        "TAVRO Compare 1.0\n"
        "Designed and written by the TAVRO Compare authors.\n"
        "Copyright (c) 2026 the TAVRO Compare authors.\n"
        "Free software under the MIT License; see the LICENSE file.");
}

void ShowAboutBox(QWidget* owner) {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(kAboutCaption), AboutText(), QMessageBox::Ok, owner);
    // Plain text keeps the line feeds as line breaks and reads nothing in the text as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::WindowModal);
    RunModal(box);
}

}  // namespace tavro::ui
