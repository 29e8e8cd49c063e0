// The main window: its components, named as in Main.ui, and its commands.
#pragma once

#include <QMainWindow>
#include <memory>

#include "engine/result_file.h"
#include "engine/run_source.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace tavro::ui {
class TBusyControls;
class TFileDialog;
class TRunController;
}  // namespace tavro::ui

class TForm1 final : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;
    Q_DISABLE_COPY_MOVE(TForm1)

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QPushButton* Button2;
    QPushButton* Button3;
    QGroupBox* GroupBox1;
    QLabel* Label5;
    QLabel* Label6;
    QCheckBox* CheckBox1;
    QLineEdit* Edit4;
    QCheckBox* CheckBox2;
    QGroupBox* GroupBox2;
    QPlainTextEdit* Memo1;
    QPushButton* Button4;
    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Exit1;
    QMenu* About1;
    QAction* About2;
    tavro::ui::TFileDialog* OpenDialog1;
    tavro::ui::TFileDialog* SaveDialog1;
    QLabel* Label7;
    QLineEdit* Edit5;

    // The result file's name, chosen through "Save Result", for the window's life.
    const tavro::TResultPath& ResultPath() const { return resultPath_; }
    bool RunIsGoing() const;

private Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void CheckBox2Click();
    void Exit1Click();
    void About2Click();
    void Button4Click();

private:
    void Browse(QLineEdit& field);
    tavro::TFixedRunSource Fields() const;

    tavro::TResultPath resultPath_;
    std::unique_ptr<tavro::ui::TBusyControls> busy_;
    // Last: a run still going is stopped before anything it uses goes.
    std::unique_ptr<tavro::ui::TRunController> run_;
};

// The one main window, while it exists.
extern TForm1* Form1;
