// What the window's tests share: answering dialogs without a person, a fresh
// current directory, fixture programs and the processes a run leaves.
#pragma once

#include <QDir>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <optional>
#include <vector>

#include "ui/modal_runner.h"

class QLineEdit;
class QPlainTextEdit;

namespace tavro::ui::test {

// One modal dialog or message box as it was when it came up.
struct TShownDialog {
    QString className;  // "QFileDialog", "QMessageBox"
    QString title;
    QString text;  // a message box's text, an input dialog's label
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString fileName;   // what a file dialog's name field or an input dialog held
    QString directory;  // the folder a file dialog showed
};

// Answers the modal dialogs shown while it lives: message boxes with OK, file
// and input dialogs with the next answer in line (a name or text to confirm,
// or nullopt to cancel; cancel when none is left). Records every one.
class TScriptedDialogs {
public:
    explicit TScriptedDialogs(std::deque<std::optional<QString>> answers = {});
    std::vector<TShownDialog> shown;
    void Add(std::optional<QString> answer) { answers_.push_back(std::move(answer)); }
    int FileDialogsShown() const;

private:
    int Answer(QDialog& dialog);
    std::optional<QString> NextAnswer();
    std::deque<std::optional<QString>> answers_;
    TModalAnswerScope scope_;
};

// Makes a fresh temporary folder the current directory while it lives.
class TCurrentDirScope {
public:
    TCurrentDirScope();
    ~TCurrentDirScope();
    QString Path() const { return dir_.path(); }
    QString File(const QString& name) const { return dir_.filePath(name); }

private:
    QString previous_;
    QTemporaryDir dir_;
};

QString Fixture(const QString& name);
// Processes whose parent is this one.
std::vector<int> ChildProcesses();
// The lines Memo1 shows.
QStringList ScreenLines(const QPlainTextEdit& memo);

// The seven lines Memo1 shows before any run.
inline const QStringList kDesignedHint = {"Select Standard program, your program and Data-",
                                          "gen program.",
                                          "Press 'Compare!' to compare standard program and ",
                                          "yours.",
                                          "Hit: Data-gen program, Standard program and ",
                                          "your program must use standard I/O to scan and ",
                                          "print."};
void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

}  // namespace tavro::ui::test

// A QtTest main whose application object is the window's own, with a
// settings store of its own so that nothing remembered reaches the tests.
#define TAVRO_UI_TEST_MAIN(TestClass)                       \
    int main(int argc, char** argv) {                       \
        QTemporaryDir config;                               \
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8()); \
        tavro::ui::TApplication app(argc, argv);            \
        app.setAttribute(Qt::AA_Use96Dpi, true);            \
        TestClass test;                                     \
        return QTest::qExec(&test, argc, argv);             \
    }
