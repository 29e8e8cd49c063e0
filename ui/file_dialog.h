// The window's two file dialogs. Each keeps its filter, default extension and
// the file name it last returned with OK for as long as the window lives, and
// opens with that name filled in; cancelling keeps the name it had.
#pragma once

#include <QObject>
#include <QString>

class QFileDialog;
class QWidget;

namespace tavro::ui {

// A component owned by the window, like its controls.
class TFileDialog final : public QObject {
    Q_OBJECT

public:
    enum TKind { dkOpen, dkSave };
    TFileDialog(TKind kind, QWidget* owner);
    ~TFileDialog() override;

    // Shows the dialog modal to its owner; true when the user confirmed a name.
    bool Execute();
    // The full path last confirmed; empty until then.
    const QString& FileName() const { return fileName_; }

private:
    QFileDialog& Dialog();

    TKind kind_;
    QWidget* owner_;
    QString fileName_;
    // Made at the first showing (a file dialog is costly to build), owned by
    // the window.
    QFileDialog* dialog_ = nullptr;
};

// "Executable Program": folders and files with execute permission.
TFileDialog* MakeOpenDialog(QWidget* owner);
// "Result File(txt)": *.txt, ".txt" added to a name typed without extension,
// no question before overwriting (only a run writes the file).
TFileDialog* MakeSaveDialog(QWidget* owner);

}  // namespace tavro::ui
