/*
 * Wraps a Qt file dialog that is built on first Execute, set up once by kind, and kept for the
 * window's life. Execute fills in the last confirmed name, runs the dialog modally, and stores the
 * first selected path only when the user accepts a non-empty one, so FileName changes only on
 * success.
 */
#include "ui/file_dialog.h"

#include <QFileDialog>

#include "ui/executable_filter.h"
#include "ui/modal_runner.h"

namespace tavro::ui {

namespace {
// The patterns in brackets are what the dialog filters by; HideNameFilterDetails
// shows only the words before them.
constexpr const char* kProgramFilter = "Executable Program (*)";
constexpr const char* kResultFilter = "Result File(txt) (*.txt)";

void Configure(QFileDialog& dialog, TFileDialog::TKind kind) {
    // The non-native dialog is needed for the proxy model to take effect, since native dialogs
    // ignore it.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
                      QFileDialog::DontConfirmOverwrite);
    // AnyFile lets a name that does not exist yet be typed, in open mode too.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (kind == TFileDialog::dkOpen) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilter(QString::fromUtf8(kProgramFilter));
        dialog.setProxyModel(new TExecutableFilter(&dialog));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QString::fromUtf8(kResultFilter));
        dialog.setDefaultSuffix(QStringLiteral("txt"));
    }
}
}  // namespace

TFileDialog::TFileDialog(TKind kind, QWidget* owner) : QObject(owner), kind_(kind), owner_(owner) {}

TFileDialog::~TFileDialog() = default;

QFileDialog& TFileDialog::Dialog() {
    if (!dialog_) {
        // Parented to the owner, so the window deletes it.
        dialog_ = new QFileDialog(owner_);
        Configure(*dialog_, kind_);
    }
    return *dialog_;
}

bool TFileDialog::Execute() {
    QFileDialog& dialog = Dialog();
    // What the user typed before cancelling is not remembered.
    dialog.selectFile(fileName_);
    if (RunModal(dialog) != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return false;
    fileName_ = chosen.front();
    return true;
}

TFileDialog* MakeOpenDialog(QWidget* owner) { return new TFileDialog(TFileDialog::dkOpen, owner); }

TFileDialog* MakeSaveDialog(QWidget* owner) { return new TFileDialog(TFileDialog::dkSave, owner); }

}  // namespace tavro::ui
