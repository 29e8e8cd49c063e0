// The application object: every exception that escapes an event handler ends
// up in the error display, and the window goes on.
#pragma once

#include <QApplication>

namespace tavro::ui {

class TApplication final : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// What start-up does with an exception: an object that is no std::exception
// gives an error box with no text.
void ShowEscapedException(std::exception_ptr error);

}  // namespace tavro::ui
