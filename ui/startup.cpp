// tavro-compare: the window. Takes no arguments and always ends with status 0.
#include <exception>
#include <memory>

#include "ui/Main.h"
#include "ui/application.h"
#include "ui/error_display.h"

int main(int argc, char** argv) {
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
        window.show();
        QApplication::exec();
        Form1 = nullptr;
    } catch (...) {
        Form1 = nullptr;
        if (application) tavro::ui::ShowEscapedException(std::current_exception());
    }
    return 0;
}
