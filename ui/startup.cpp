// tavro-compare: the window. Takes no arguments and always ends with status 0.
#include <QSocketNotifier>
#include <exception>
#include <memory>

#include "engine/platform/containment.h"
#include "engine/platform/interrupts.h"

#include "ui/Main.h"
#include "ui/application.h"
#include "ui/error_display.h"

namespace {

// Ctrl+C in the terminal, a terminate request or a hang-up: stop the run and
// close, as the close button does.
void CloseOnInterrupt(QObject* parent) {
    tavro::platform::CatchInterrupts(nullptr);
    auto* notifier =
        new QSocketNotifier(static_cast<qintptr>(tavro::platform::InterruptHandle()), QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [notifier] {
        notifier->setEnabled(false);
        if (Form1) Form1->close();
        QApplication::closeAllWindows();
        QApplication::quit();
    });
}

}  // namespace

int main(int argc, char** argv) {
    // Before any signal disposition changes: what the window was started with
    // is what its programs get.
    tavro::platform::PrepareForRuns();
    std::unique_ptr<tavro::ui::TApplication> application;
    try {
        application = std::make_unique<tavro::ui::TApplication>(argc, argv);
        // A Qt top-level window has its own task-bar button; there is no hidden
        // application window to keep off the task bar.
        // The name only: a display name would be appended to the window's caption.
        QApplication::setApplicationName(QString::fromUtf8(tavro::ui::kApplicationTitle));
        QApplication::setApplicationVersion(QStringLiteral(TAVRO_VERSION));
        TForm1 window;
        Form1 = &window;
        CloseOnInterrupt(&window);
        window.show();
        QApplication::exec();
        Form1 = nullptr;
    } catch (...) {
        Form1 = nullptr;
        if (application) tavro::ui::ShowEscapedException(std::current_exception());
    }
    return 0;
}
