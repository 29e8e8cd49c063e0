/*
 * Runs the Qt main window: the constructor builds the designed form, keeps its widget pointers in
 * named fields, and wires a run controller, a busy-state switcher, a close watcher and the saved
 * settings together. State gathers the fields as typed, plus options_ and rememberSettings_, into
 * one TWindowState; ShowState puts one back; the run is started from that snapshot and settings
 * are saved from it. Each Run-menu handler first updates options_ and then calls ShowOptions,
 * which re-derives every item's tick and caption from options_, so the menu never keeps a tick
 * that options_ does not back. When a run with failures ends, RunEnded may offer to open the
 * Report window.
 */
#include "ui/Main.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "app/menu_values.h"
#include "app/remembered_settings.h"
#include "engine/run/judge_limits.h"
#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/busy_controls.h"
#include "ui/close_watcher.h"
#include "ui/error_display.h"
#include "ui/file_dialog.h"
#include "ui/mnemonic_router.h"
#include "ui/option_prompt.h"
#include "ui/qt_settings_store.h"
#include "ui/report_window.h"
#include "ui/run_controller.h"
#include "ui/window_layout.h"
#include "ui_Main.h"

TForm1* Form1 = nullptr;

// The icon lives in this static library's resources; Q_INIT_RESOURCE must be
// used outside any namespace.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// An item that asks for a value shows it while ticked.
void ShowItem(QAction& item, const char* caption, bool ticked, const QString& value) {
    item.setChecked(ticked);
    QString text = QString::fromUtf8(caption);
    if (ticked && !value.isEmpty()) text += QStringLiteral(" (%1)").arg(value);
    item.setText(text);
}

}  // namespace

// Delegates with a Qt settings store; the other constructor takes any store, which is how a window
// can be given one that writes elsewhere.
TForm1::TForm1(QWidget* parent) : TForm1(std::make_unique<tavro::ui::TQtSettingsStore>(), parent) {}

TForm1::TForm1(std::unique_ptr<tavro::app::TSettingsStore> store, QWidget* parent)
    : QMainWindow(parent), store_(std::move(store)) {
    InitResources();
    Ui::TForm1 form;
    // The generated form fills this window; its pointers are copied into the named fields below,
    // and the local form object is dropped once the constructor ends.
    form.setupUi(this);
    Label1 = form.Label1, Label2 = form.Label2, Label3 = form.Label3, Label4 = form.Label4;
    Edit1 = form.Edit1, Button1 = form.Button1, Edit2 = form.Edit2, Edit3 = form.Edit3;
    Button2 = form.Button2, Button3 = form.Button3, GroupBox1 = form.GroupBox1;
    Label5 = form.Label5, Label6 = form.Label6, CheckBox1 = form.CheckBox1, Edit4 = form.Edit4;
    CheckBox2 = form.CheckBox2, GroupBox2 = form.GroupBox2, Memo1 = form.Memo1, Button4 = form.Button4;
    MainMenu1 = form.MainMenu1, File1 = form.File1, Exit1 = form.Exit1, About1 = form.About1;
    About2 = form.About2, Label7 = form.Label7, Edit5 = form.Edit5;
    ResetToDefaults1 = form.ResetToDefaults1, Run1 = form.Run1, StopAtFirstFailure1 = form.StopAtFirstFailure1;
    KeepFailingRounds1 = form.KeepFailingRounds1, ExpandPlaceholders1 = form.ExpandPlaceholders1;
    Checker1 = form.Checker1, CompareTokens1 = form.CompareTokens1, CompareNumbers1 = form.CompareNumbers1;
    GeneratorTimeLimit1 = form.GeneratorTimeLimit1, StandardTimeLimit1 = form.StandardTimeLimit1;
    MemoryLimit1 = form.MemoryLimit1, OutputLimit1 = form.OutputLimit1;
    ShrinkFailingInput1 = form.ShrinkFailingInput1, FindSlowestInput1 = form.FindSlowestInput1;
    Interactor1 = form.Interactor1, Validator1 = form.Validator1;
    CpuTimeLimit1 = form.CpuTimeLimit1, StackLimit1 = form.StackLimit1;
    RememberSettings1 = form.RememberSettings1, ReportWindow1 = form.ReportWindow1;
    // One open dialog is shared by the three Browse buttons, so each starts from the last name
    // chosen through any of them.
    OpenDialog1 = tavro::ui::MakeOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    SaveDialog1 = tavro::ui::MakeSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));

    tavro::ui::FitWindowToDesign(*this, *form.ClientArea);
    // The router is made here and not stored in a field.
    new tavro::ui::TMnemonicRouter(*this);
    // The Report window only shows the run; it stays at hand while one goes on.
    busy_ = std::make_unique<tavro::ui::TBusyControls>(
        QList<QWidget*>{Edit1, Edit2, Edit3, Edit4, Edit5, Button1, Button2, Button3, CheckBox1, CheckBox2},
        QList<QAction*>{Exit1,
                        About2,
                        ResetToDefaults1,
                        StopAtFirstFailure1,
                        KeepFailingRounds1,
                        ExpandPlaceholders1,
                        ShrinkFailingInput1,
                        FindSlowestInput1,
                        Checker1,
                        CompareTokens1,
                        CompareNumbers1,
                        Interactor1,
                        Validator1,
                        GeneratorTimeLimit1,
                        StandardTimeLimit1,
                        CpuTimeLimit1,
                        MemoryLimit1,
                        OutputLimit1,
                        StackLimit1,
                        RememberSettings1},
        *Button4);
    // The run writes its lines into Memo1.
    run_ = std::make_unique<tavro::ui::TRunController>(*Memo1, *this);
    // While running, the listed fields, buttons and menu items are switched off; Button4 is passed
    // on its own.
    connect(run_.get(), &tavro::ui::TRunController::RunningChanged, this,
            [this](bool running) { busy_->SetRunning(running); });
    connect(run_.get(), &tavro::ui::TRunController::Progressed, this, [this] {
        // Refreshes the Report window only if it was already made; a run never creates it.
        if (reportWindow_) reportWindow_->Refresh();
    });
    connect(run_.get(), &tavro::ui::TRunController::Ended, this, [this] { RunEnded(); });
    // Saved however the window closes: menu, close button, window manager, signal.
    new tavro::ui::TCloseWatcher(*this, [this] {
        // An empty error means the save succeeded and nothing is shown.
        const std::string error = tavro::app::SaveSettings(*store_, State());
        if (!error.empty()) tavro::ui::ShowWarningBox(this, Q(error));
    });
    std::string notice;
    // LoadSettings leaves in notice any remembered values it dropped; the state shown is what it
    // returned.
    ShowState(tavro::app::LoadSettings(*store_, &notice));
    // Told once the window is up, so that the box has it to stand over.
    if (!notice.empty()) QTimer::singleShot(0, this, [this, notice] { tavro::ui::ShowWarningBox(this, Q(notice)); });
    // Focus starts in the standard program's field.
    Edit1->setFocus();
}

TForm1::~TForm1() = default;

bool TForm1::RunIsGoing() const { return run_->IsRunning(); }

tavro::app::TWindowState TForm1::State() const {
    tavro::app::TWindowState state;
    tavro::app::TWindowFields& f = state.fields;
    // Texts are taken exactly as typed, with spaces and quotes, unparsed; Edit4 holding "abc" goes
    // into timeLimit unchanged.
    f.standard = Edit1->text().toStdString();
    f.contestant = Edit2->text().toStdString();
    f.generator = Edit3->text().toStdString();
    f.timeLimit = Edit4->text().toStdString();
    f.repeatCount = Edit5->text().toStdString();
    f.ignoreSpace = CheckBox1->isChecked();
    f.saveResult = CheckBox2->isChecked();
    // The result name comes from resultPath_, not from the box, so it is kept even while Save
    // Result is unticked.
    f.resultPath = resultPath_.ResultPath();
    state.options = options_;
    state.rememberSettings = rememberSettings_;
    return state;
}

void TForm1::ShowState(const tavro::app::TWindowState& state) {
    const tavro::app::TWindowFields& f = state.fields;
    Edit1->setText(Q(f.standard));
    Edit2->setText(Q(f.contestant));
    Edit3->setText(Q(f.generator));
    Edit4->setText(Q(f.timeLimit));
    Edit5->setText(Q(f.repeatCount));
    CheckBox1->setChecked(f.ignoreSpace);
    // An empty name leaves the earlier one, so resetting to defaults does not forget the last
    // result file chosen.
    if (!f.resultPath.empty()) resultPath_.SetResultPath(f.resultPath);
    {
        // A name is at hand: no dialog.
        const QSignalBlocker quiet(CheckBox2);
        // The box is ticked only if saving was asked for and a name exists to save to; with no
        // name it stays unticked.
        CheckBox2->setChecked(f.saveResult && !resultPath_.ResultPath().empty());
    }
    options_ = state.options;
    rememberSettings_ = state.rememberSettings;
    // Repaints the Run menu from the options just taken in.
    ShowOptions();
}

void TForm1::ShowOptions() {
    const tavro::app::TRunMenuOptions& o = options_;
    auto ms = [](std::uint32_t v) { return QStringLiteral("%1 ms").arg(v); };
    auto mb = [](std::uint64_t v) { return QStringLiteral("%1 MB").arg(v); };
    StopAtFirstFailure1->setChecked(o.stopAtFirstFailure);
    ShowItem(*KeepFailingRounds1, "&Keep Failing Rounds…", o.keepFailingRounds, Q(o.keepDir));
    ExpandPlaceholders1->setChecked(o.expandPlaceholders);
    ShowItem(*ShrinkFailingInput1, "S&hrink Failing Input…", o.shrink, QStringLiteral("%1 s").arg(o.shrinkTimeSeconds));
    FindSlowestInput1->setChecked(o.findSlowest);
    ShowItem(*Checker1, "&Checker…", !o.checker.empty(), Q(o.checker));
    // With a checker set, neither compare item is ticked, whatever compareMode says.
    CompareTokens1->setChecked(o.checker.empty() && o.compareMode == tavro::TCompareMode::Tokens);
    ShowItem(*CompareNumbers1, "Compare &Numbers Within…",
             o.checker.empty() && o.compareMode == tavro::TCompareMode::Float, QString::number(o.floatEps));
    ShowItem(*Interactor1, "&Interactor…", !o.interactor.empty(), Q(o.interactor));
    ShowItem(*Validator1, "&Validator…", !o.validator.empty(), Q(o.validator));
    // kNoTimeLimit means unticked for both time limits; for CPU, memory and output the off value
    // is 0.
    ShowItem(*GeneratorTimeLimit1, "&Generator Time Limit…", o.generatorTimeLimitMs != tavro::kNoTimeLimit,
             ms(o.generatorTimeLimitMs));
    ShowItem(*StandardTimeLimit1, "&Standard Program Time Limit…", o.standardTimeLimitMs != tavro::kNoTimeLimit,
             ms(o.standardTimeLimitMs));
    ShowItem(*CpuTimeLimit1, "C&PU Time Limit…", o.cpuTimeLimitMs != 0, ms(o.cpuTimeLimitMs));
    ShowItem(*MemoryLimit1, "&Memory Limit…", o.memoryLimitMb != 0, mb(o.memoryLimitMb));
    ShowItem(*OutputLimit1, "&Output Limit…", o.outputLimitMb != 0, mb(o.outputLimitMb));
    // "unlimited" is shown bare, any other value gets " MB": "256" shows as "(256 MB)".
    ShowItem(*StackLimit1, "Stack &Limit…", !o.stackLimit.empty(),
             o.stackLimit == "unlimited" ? Q(o.stackLimit) : Q(o.stackLimit + " MB"));
    RememberSettings1->setChecked(rememberSettings_);
}

tavro::ui::TReportWindow* TForm1::ReportWindow() {
    // Made at the first call, parented to this window; later calls return the same window.
    if (!reportWindow_) reportWindow_ = new tavro::ui::TReportWindow(run_->Run(), this);
    return reportWindow_;
}

using tavro::ui::RunHandler;

void TForm1::Button1Click() {
    RunHandler([this] { Browse(*Edit1); });
}

void TForm1::Button2Click() {
    RunHandler([this] { Browse(*Edit2); });
}

void TForm1::Button3Click() {
    RunHandler([this] { Browse(*Edit3); });
}

void TForm1::Browse(QLineEdit& field) {
    // A chosen name replaces the whole field, with no quotes added, so any arguments typed after a
    // program are lost; on cancel the field is untouched.
    if (OpenDialog1->Execute()) field.setText(OpenDialog1->FileName());
}

void TForm1::CheckBox2Click() {
    RunHandler([this] {
        // The click has already toggled the box; an untick asks for nothing and keeps the stored
        // name.
        if (!CheckBox2->isChecked()) return;
        if (SaveDialog1->Execute()) {
            // A chosen name is kept; the box stays ticked.
            resultPath_.SetResultPath(SaveDialog1->FileName().toStdString());
            return;
        }
        // Fires this handler again, which finds the box unticked.
        CheckBox2->setChecked(!CheckBox2->isChecked());
    });
}

void TForm1::Exit1Click() {
    RunHandler([this] { close(); });
}

void TForm1::About2Click() {
    RunHandler([this] { tavro::ui::ShowAboutBox(this); });
}

void TForm1::Button4Click() {
    RunHandler([this] {
        if (run_->IsRunning()) {
            // The same button stops a run it started; the menu and field states return when
            // RunningChanged fires.
            run_->Stop();
            return;
        }
        // The run gets a snapshot of the fields and options as they are now.
        run_->Start(State());
    });
}

void TForm1::RunEnded() {
    const auto& failing = run_->Run().FailingRounds();
    // Asks nothing if no round failed, if the Report window is already showing, or if
    // options_.AnyOn() is false.
    if (failing.empty() || (reportWindow_ && reportWindow_->isVisible()) || !options_.AnyOn()) return;
    // One failing round out of a one-round tally reads "1 of 1 rounds failed. Open the Report
    // window?".
    const QString question = QStringLiteral("%1 of %2 rounds failed. Open the Report window?")
                                 .arg(failing.size())
                                 .arg(run_->Run().Tally().rounds);
    // A yes opens the window through the same handler as its menu item.
    if (tavro::ui::AskYesNo(this, question)) ReportWindow1Click();
}

// --- File > Reset to Defaults and the Run menu ---

void TForm1::ResetToDefaults1Click() {
    RunHandler([this] {
        // A default-built state, which ShowState then puts into every field and menu item.
        tavro::app::TWindowState defaults;
        defaults.rememberSettings = rememberSettings_;  // a choice about starts, not about runs
        ShowState(defaults);
    });
}

void TForm1::StopAtFirstFailure1Click() {
    // The action's tick, already toggled by the click, is copied into options_.
    RunHandler([this] { options_.stopAtFirstFailure = StopAtFirstFailure1->isChecked(); });
}

void TForm1::KeepFailingRounds1Click() {
    RunHandler([this] {
        // Off first, so a cancelled folder dialog leaves the item unticked while keepDir keeps its
        // previous folder.
        options_.keepFailingRounds = false;
        if (KeepFailingRounds1->isChecked()) {
            auto folder = tavro::ui::AskFolder(this, QStringLiteral("Keep Failing Rounds In"), Q(options_.keepDir));
            if (folder) {
                options_.keepDir = folder->toStdString();
                options_.keepFailingRounds = true;
            }
        }
        // Re-ticks or unticks the item to match options_, whatever the click set.
        ShowOptions();
    });
}

void TForm1::ExpandPlaceholders1Click() {
    RunHandler([this] { options_.expandPlaceholders = ExpandPlaceholders1->isChecked(); });
}

// Unticking forgets the command; a cancelled or empty answer leaves the item unticked.
bool TForm1::AskCommand(QAction& item, std::string& command, const QString& title, const QString& label) {
    // The item is already toggled, so this is the state the user asked for.
    const bool wanted = item.isChecked();
    bool chosen = false;
    if (!wanted) {
        command.clear();
    } else if (auto text = tavro::ui::AskText(this, title, label, Q(command)); text && !text->isEmpty()) {
        command = text->toStdString();
        chosen = true;
    }
    // Repaints from options_, which is what unticks an item that was refused.
    ShowOptions();
    return chosen;
}

void TForm1::Checker1Click() {
    RunHandler([this] {
        if (AskCommand(*Checker1, options_.checker, QStringLiteral("Checker"),
                       QStringLiteral("Checker's command line, run as CMD input output answer (exit 0: accepted, "
                                      "1 or 2: wrong):"))) {
            // A checker takes over comparing, so the compare mode falls back to Bytes and both
            // compare items untick.
            options_.compareMode = tavro::TCompareMode::Bytes;
            ShowOptions();
        }
    });
}

void TForm1::CompareTokens1Click() {
    RunHandler([this] {
        // Unticking goes back to Bytes, even from Float mode.
        options_.compareMode = CompareTokens1->isChecked() ? tavro::TCompareMode::Tokens : tavro::TCompareMode::Bytes;
        // Tokens and a checker exclude each other: ticking clears any checker.
        if (CompareTokens1->isChecked()) options_.checker.clear();
        ShowOptions();
    });
}

void TForm1::CompareNumbers1Click() {
    RunHandler([this] {
        const bool wanted = CompareNumbers1->isChecked();
        // Float mode is dropped first, so a cancel or an untick leaves the item off.
        if (options_.compareMode == tavro::TCompareMode::Float) options_.compareMode = tavro::TCompareMode::Bytes;
        ShowOptions();
        if (!wanted) return;
        auto text = tavro::ui::AskText(this, QStringLiteral("Compare Numbers Within"),
                                       QStringLiteral("Tokens that are numbers may differ by at most (absolute or "
                                                      "relative):"),
                                       QString::number(options_.floatEps > 0 ? options_.floatEps : 1e-6));
        if (!text) return;
        // The text is trimmed before FloatEpsFromText reads it.
        const double value = tavro::app::FloatEpsFromText(text->trimmed().toStdString());
        options_.compareMode = tavro::TCompareMode::Float;
        options_.floatEps = value;
        // A numeric tolerance also clears the checker, as Compare Tokens does.
        options_.checker.clear();
        ShowOptions();
    });
}

void TForm1::Interactor1Click() {
    RunHandler([this] {
        // The result is not used; unlike the checker, an interactor leaves the compare mode as it
        // was.
        AskCommand(*Interactor1, options_.interactor, QStringLiteral("Interactor"),
                   QStringLiteral("Interactor's command line, run as CMD input output [answer] and talking with "
                                  "the contestant's program through its standard input and output (exit 0: "
                                  "accepted, 1 or 2: wrong). The Standard Program may then be left empty; when "
                                  "given, its output is the answer:"));
    });
}

void TForm1::Validator1Click() {
    RunHandler([this] {
        AskCommand(*Validator1, options_.validator, QStringLiteral("Validator"),
                   QStringLiteral("Validator's command line, reading each input on its standard input (exit 0: "
                                  "valid):"));
    });
}

void TForm1::ShrinkFailingInput1Click() {
    RunHandler([this] {
        const bool wanted = ShrinkFailingInput1->isChecked();
        // Off first, so cancelling the prompt leaves shrinking off; the seconds offered are the
        // ones last set.
        options_.shrink = false;
        ShowOptions();
        if (!wanted) return;
        auto text = tavro::ui::AskText(this, QStringLiteral("Shrink Failing Input"),
                                       QStringLiteral("After the first failing round, look for a smaller input that "
                                                      "fails the same way for at most (seconds):"),
                                       QString::number(options_.shrinkTimeSeconds));
        if (!text) return;
        options_.shrinkTimeSeconds = tavro::app::ShrinkSecondsFromText(text->toStdString());
        options_.shrink = true;
        ShowOptions();
    });
}

void TForm1::FindSlowestInput1Click() {
    RunHandler([this] { options_.findSlowest = FindSlowestInput1->isChecked(); });
}

void TForm1::CpuTimeLimit1Click() {
    RunHandler([this] {
        const bool wanted = CpuTimeLimit1->isChecked();
        // 0 means no CPU limit, so unticking or cancelling ends with none set.
        options_.cpuTimeLimitMs = 0;
        ShowOptions();
        if (!wanted) return;
        auto text = tavro::ui::AskText(this, QStringLiteral("CPU Time Limit"),
                                       QStringLiteral("The contestant's CPU time (user + system), in milliseconds. "
                                                      "Time Limitation, the wall clock, becomes twice it:"),
                                       QStringLiteral("1000"));
        if (!text) return;
        options_.cpuTimeLimitMs = tavro::app::CpuTimeLimitFromText(text->toStdString());
        // The wall-clock field follows: a 700 ms CPU limit puts 1400 in Edit4.
        Edit4->setText(QString::number(tavro::WallClockForCpuLimitMs(options_.cpuTimeLimitMs)));
        ShowOptions();
    });
}

void TForm1::StackLimit1Click() {
    RunHandler([this] {
        const bool wanted = StackLimit1->isChecked();
        // Cleared means no stack limit; the answer is trimmed before StackLimitFromText reads it.
        options_.stackLimit.clear();
        ShowOptions();
        if (!wanted) return;
        auto text = tavro::ui::AskText(this, QStringLiteral("Stack Limit"),
                                       QStringLiteral("Stack for the generator, standard and contestant programs, "
                                                      "in megabytes, or unlimited:"),
                                       QStringLiteral("256"));
        if (!text) return;
        options_.stackLimit = tavro::app::StackLimitFromText(text->trimmed().toStdString());
        ShowOptions();
    });
}

void TForm1::AskTimeLimit(QAction& item, std::uint32_t& limitMs) {
    const bool wanted = item.isChecked();
    // ShowOptions runs before the prompt, so item.text() has lost its bracketed value: "&Generator
    // Time Limit…" becomes the title "Generator Time Limit".
    limitMs = tavro::kNoTimeLimit;
    ShowOptions();
    if (!wanted) return;
    auto text = tavro::ui::AskText(this, QString(item.text()).remove(QLatin1Char('&')).remove(QStringLiteral("…")),
                                   QStringLiteral("Milliseconds:"), QStringLiteral("10000"));
    if (!text) return;
    // A cancelled prompt leaves kNoTimeLimit, so the item stays unticked.
    limitMs = tavro::app::TimeLimitFromText(text->toStdString());
    ShowOptions();
}

void TForm1::AskMegabytes(QAction& item, std::uint64_t& limitMb) {
    const bool wanted = item.isChecked();
    // As for time limits, 0 clears the limit and unticks the item before the prompt, whose title
    // is the caption without '&' and '…'.
    limitMb = 0;
    ShowOptions();
    if (!wanted) return;
    auto text = tavro::ui::AskText(this, QString(item.text()).remove(QLatin1Char('&')).remove(QStringLiteral("…")),
                                   QStringLiteral("Megabytes:"), QStringLiteral("256"));
    if (!text) return;
    limitMb = tavro::app::MegabytesFromText(text->toStdString());
    ShowOptions();
}

void TForm1::GeneratorTimeLimit1Click() {
    RunHandler([this] { AskTimeLimit(*GeneratorTimeLimit1, options_.generatorTimeLimitMs); });
}

void TForm1::StandardTimeLimit1Click() {
    RunHandler([this] { AskTimeLimit(*StandardTimeLimit1, options_.standardTimeLimitMs); });
}

void TForm1::MemoryLimit1Click() {
    RunHandler([this] { AskMegabytes(*MemoryLimit1, options_.memoryLimitMb); });
}

void TForm1::OutputLimit1Click() {
    RunHandler([this] { AskMegabytes(*OutputLimit1, options_.outputLimitMb); });
}

void TForm1::RememberSettings1Click() {
    // Only decides whether settings are saved at close; nothing is written here.
    RunHandler([this] { rememberSettings_ = RememberSettings1->isChecked(); });
}

void TForm1::ReportWindow1Click() {
    RunHandler([this] {
        tavro::ui::TReportWindow* window = ReportWindow();
        // Refreshed before showing, so it holds the latest run even if it was hidden during it.
        window->Refresh();
        window->show();
        window->raise();
        // Raised and activated so that an already open window comes to the front.
        window->activateWindow();
    });
}
