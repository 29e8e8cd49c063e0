// The application object: every exception that escapes an event handler ends
// up in the error display, and the window goes on.
#pragma once

#include <QApplication>
#include <exception>

namespace tavro::ui {

class TApplication final : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// What start-up does with an exception: an object that is no std::exception
// gives an error box with no text.
void ShowEscapedException(std::exception_ptr error);

// Runs a window handler. Qt's own frames are not exception safe (unwinding
// through them leaks and can leave them inconsistent), so what escapes the
// handler is taken to the error display right at its edge; notify() above
// catches whatever else still gets out.
template <class Body>
void RunHandler(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
        ShowEscapedException(std::current_exception());
    }
}

}  // namespace tavro::ui
