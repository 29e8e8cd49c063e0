/*
 * Catches any exception that escapes event delivery and shows it in the error box, so the event
 * loop keeps running.
 */
#include "ui/application.h"

#include <exception>

#include "ui/error_display.h"

namespace tavro::ui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowEscapedException(std::current_exception());
    }
    // Reached only after an exception was caught, and the event is then reported as not handled.
    return false;
}

void ShowEscapedException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorBox(QString());
    }
}

}  // namespace tavro::ui
