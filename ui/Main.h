// The main window: its components, named as in Main.ui, and its commands.
#pragma once

#include <QMainWindow>
#include <memory>

#include "app/window_fields.h"
#include "engine/report/result_file.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace tavro::app {
class TSettingsStore;
}
namespace tavro::ui {
class TBusyControls;
class TFileDialog;
class TReportWindow;
class TRunController;
}  // namespace tavro::ui

class TForm1 final : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    // Remembered settings come from and go to `store`; by default Qt's own.
    explicit TForm1(std::unique_ptr<tavro::app::TSettingsStore> store, QWidget* parent = nullptr);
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
    // Beyond the designed window: File > Reset to Defaults and the Run menu.
    QAction* ResetToDefaults1;
    QMenu* Run1;
    QAction* StopAtFirstFailure1;
    QAction* KeepFailingRounds1;
    QAction* ExpandPlaceholders1;
    QAction* ShrinkFailingInput1;
    QAction* FindSlowestInput1;
    QAction* Checker1;
    QAction* CompareTokens1;
    QAction* CompareNumbers1;
    QAction* Interactor1;
    QAction* Validator1;
    QAction* GeneratorTimeLimit1;
    QAction* StandardTimeLimit1;
    QAction* CpuTimeLimit1;
    QAction* MemoryLimit1;
    QAction* OutputLimit1;
    QAction* StackLimit1;
    QAction* RememberSettings1;
    QAction* ReportWindow1;
    // Made when first asked for.
    tavro::ui::TReportWindow* ReportWindow();

    // The result file's name, chosen through "Save Result", for the window's life.
    const tavro::TResultPath& ResultPath() const { return resultPath_; }
    bool RunIsGoing() const;
    // What the window holds now, and showing a state (at start, and by Reset
    // to Defaults).
    tavro::app::TWindowState State() const;
    void ShowState(const tavro::app::TWindowState& state);
    tavro::ui::TRunController& Runs() { return *run_; }

private Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void CheckBox2Click();
    void Exit1Click();
    void About2Click();
    void Button4Click();
    void ResetToDefaults1Click();
    void StopAtFirstFailure1Click();
    void KeepFailingRounds1Click();
    void ExpandPlaceholders1Click();
    void ShrinkFailingInput1Click();
    void FindSlowestInput1Click();
    void Checker1Click();
    void CompareTokens1Click();
    void CompareNumbers1Click();
    void Interactor1Click();
    void Validator1Click();
    void GeneratorTimeLimit1Click();
    void StandardTimeLimit1Click();
    void CpuTimeLimit1Click();
    void MemoryLimit1Click();
    void OutputLimit1Click();
    void StackLimit1Click();
    void RememberSettings1Click();
    void ReportWindow1Click();

private:
    void Browse(QLineEdit& field);
    void ShowOptions();
    bool AskCommand(QAction& item, std::string& command, const QString& title, const QString& label);
    void AskTimeLimit(QAction& item, std::uint32_t& limitMs);
    void AskMegabytes(QAction& item, std::uint64_t& limitMb);
    void RunEnded();

    tavro::TResultPath resultPath_;
    tavro::app::TRunMenuOptions options_;
    bool rememberSettings_ = false;
    std::unique_ptr<tavro::app::TSettingsStore> store_;
    tavro::ui::TReportWindow* reportWindow_ = nullptr;
    std::unique_ptr<tavro::ui::TBusyControls> busy_;
    // Last: a run still going is stopped before anything it uses goes.
    std::unique_ptr<tavro::ui::TRunController> run_;
};

// The one main window, while it exists.
extern TForm1* Form1;
