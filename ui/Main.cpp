#include "ui/Main.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/busy_controls.h"
#include "ui/file_dialog.h"
#include "ui/mnemonic_router.h"
#include "ui/run_controller.h"
#include "ui/window_layout.h"
#include "ui_Main.h"

TForm1* Form1 = nullptr;

// The icon lives in this static library's resources; Q_INIT_RESOURCE must be
// used outside any namespace.
static void InitResources() { Q_INIT_RESOURCE(resources); }

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    InitResources();
    Ui::TForm1 form;
    form.setupUi(this);
    Label1 = form.Label1, Label2 = form.Label2, Label3 = form.Label3, Label4 = form.Label4;
    Edit1 = form.Edit1, Button1 = form.Button1, Edit2 = form.Edit2, Edit3 = form.Edit3;
    Button2 = form.Button2, Button3 = form.Button3, GroupBox1 = form.GroupBox1;
    Label5 = form.Label5, Label6 = form.Label6, CheckBox1 = form.CheckBox1, Edit4 = form.Edit4;
    CheckBox2 = form.CheckBox2, GroupBox2 = form.GroupBox2, Memo1 = form.Memo1, Button4 = form.Button4;
    MainMenu1 = form.MainMenu1, File1 = form.File1, Exit1 = form.Exit1, About1 = form.About1;
    About2 = form.About2, Label7 = form.Label7, Edit5 = form.Edit5;
    OpenDialog1 = tavro::ui::MakeOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    SaveDialog1 = tavro::ui::MakeSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));

    tavro::ui::FitWindowToDesign(*this, *form.ClientArea);
    new tavro::ui::TMnemonicRouter(*this);
    busy_ = std::make_unique<tavro::ui::TBusyControls>(
        QList<QWidget*>{Edit1, Edit2, Edit3, Edit4, Edit5, Button1, Button2, Button3, CheckBox1, CheckBox2},
        QList<QAction*>{Exit1, About2}, *Button4);
    run_ = std::make_unique<tavro::ui::TRunController>(resultPath_, *Memo1, *this);
    connect(run_.get(), &tavro::ui::TRunController::RunningChanged, this,
            [this](bool running) { busy_->SetRunning(running); });
    Edit1->setFocus();
}

TForm1::~TForm1() = default;

bool TForm1::RunIsGoing() const { return run_->IsRunning(); }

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
    if (OpenDialog1->Execute()) field.setText(OpenDialog1->FileName());
}

void TForm1::CheckBox2Click() {
    RunHandler([this] {
        if (!CheckBox2->isChecked()) return;
        if (SaveDialog1->Execute()) {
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
            run_->Stop();
            return;
        }
        run_->Start(Fields());
    });
}

tavro::TFixedRunSource TForm1::Fields() const {
    tavro::TFixedRunSource fields;
    fields.repeatCount = Edit5->text().toStdString();
    fields.timeLimit = Edit4->text().toStdString();
    fields.standard = Edit1->text().toStdString();
    fields.contestant = Edit2->text().toStdString();
    fields.generator = Edit3->text().toStdString();
    fields.saveResult = CheckBox2->isChecked();
    fields.ignoreSpace = CheckBox1->isChecked();
    return fields;
}
