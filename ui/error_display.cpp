/*
 * Builds the application's message boxes, each titled with the application name, plain text and
 * window modal, and run through the modal runner; only the error box adds a closing period and
 * takes the active window as its owner.
 */
#include "ui/error_display.h"

#include <QApplication>
#include <QMessageBox>

#include "engine/text/convert.h"
#include "ui/modal_runner.h"

namespace tavro::ui {

namespace {
void ShowBox(QMessageBox::Icon icon, QWidget* owner, const QString& text) {
    QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok, owner);
    // Field texts end up in the message; they must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::WindowModal);
    RunModal(box);
}
}  // namespace

void ShowErrorBox(const QString& message) {
    // The text goes to std::string for WithClosingPeriod and back, as UTF-8 both ways.
    const std::string text = WithClosingPeriod(message.toStdString());
    ShowBox(QMessageBox::Critical, QApplication::activeWindow(), QString::fromStdString(text));
}

void ShowWarningBox(QWidget* owner, const QString& message) { ShowBox(QMessageBox::Warning, owner, message); }

bool AskYesNo(QWidget* owner, const QString& question) {
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationTitle), question,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::WindowModal);
    // Any answer but Yes, including closing the box, gives false.
    return RunModal(box) == QMessageBox::Yes;
}

}  // namespace tavro::ui
