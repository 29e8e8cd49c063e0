/*
 * Holds the helpers the window's tests share. TScriptedDialogs passes its Answer method to a
 * TModalAnswerScope, and each dialog Answer receives is recorded in shown. Input and file dialogs
 * take the front of answers_, so answers must be queued before their dialog appears.
 * TCurrentDirScope changes the process's current directory while it lives, and the free functions
 * build fixture paths, list child processes and read or write whole files.
 */
#include "tests/ui/ui_test_support.h"

#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <unistd.h>

namespace tavro::ui::test {

TScriptedDialogs::TScriptedDialogs(std::deque<std::optional<QString>> answers)
    : answers_(std::move(answers)), scope_([this](QDialog& dialog) { return Answer(dialog); }) {}

int TScriptedDialogs::FileDialogsShown() const {
    int count = 0;
    // Counts by the runtime class name, so a subclass of QFileDialog would report its own name and
    // not be counted; each match adds the bool as 1.
    for (const TShownDialog& d : shown) count += d.className == QLatin1String("QFileDialog");
    return count;
}

int TScriptedDialogs::Answer(QDialog& dialog) {
    TShownDialog record;
    record.className = QString::fromUtf8(dialog.metaObject()->className());
    record.title = dialog.windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        record.text = box->text();
        record.icon = box->icon();
        record.buttons = box->standardButtons();
        shown.push_back(record);
        return QMessageBox::Ok;
    }
    if (auto* input = qobject_cast<QInputDialog*>(&dialog)) {
        record.text = input->labelText();
        record.fileName = input->textValue();
        shown.push_back(record);
        std::optional<QString> answer = NextAnswer();
        // The record is pushed before the answer is taken, so a cancelled input dialog still
        // appears in shown; a nullopt or an empty queue both reject.
        if (!answer) return QDialog::Rejected;
        input->setTextValue(*answer);
        return QDialog::Accepted;
    }
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    // Dialogs of any other class are recorded and rejected without using up an answer, as message
    // boxes are answered Ok without using one.
    if (!files) {
        shown.push_back(record);
        return QDialog::Rejected;
    }
    // If no child named fileNameEdit exists, fileName stays empty.
    if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) record.fileName = name->text();
    record.directory = files->directory().absolutePath();
    shown.push_back(record);
    std::optional<QString> answer = NextAnswer();
    if (!answer) {
        files->reject();
        return QDialog::Rejected;
    }
    files->selectFile(*answer);
    static_cast<QDialog*>(files)->accept();  // QFileDialog hides it
    return files->result();
}

std::optional<QString> TScriptedDialogs::NextAnswer() {
    std::optional<QString> answer;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    return answer;
}

TCurrentDirScope::TCurrentDirScope() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }

// The destructor body runs before dir_ is destroyed, so the temporary folder is no longer current
// when it is removed.
TCurrentDirScope::~TCurrentDirScope() { QDir::setCurrent(previous_); }

QString Fixture(const QString& name) { return QStringLiteral(TAVRO_FIXTURE_DIR "/") + name; }

std::vector<int> ChildProcesses() {
    std::vector<int> children;
    const QString self = QString::number(::getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        if (!numeric) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // A process can exit between the directory listing and this open; it is then skipped.
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // pid (comm) state ppid ...: comm may hold spaces, so look after the last ')'.
        const QByteArray line = stat.readAll();
        // For "123 (a b) S 45 ...", the text after ") " is "S 45 ...", so fields[0] is the state S
        // and fields[1] the parent pid 45.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self.toLatin1()) children.push_back(pid);
    }
    return children;
}

// A trailing newline yields an empty last element.
QStringList ScreenLines(const QPlainTextEdit& memo) { return memo.toPlainText().split(QLatin1Char('\n')); }

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A file that cannot be opened is left unwritten without any report.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace tavro::ui::test
