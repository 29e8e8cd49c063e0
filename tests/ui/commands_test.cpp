// The window's commands: browsing, "Save Result", and "Compare!" with its run
// on a worker thread.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "tests/ui/ui_test_support.h"
#include "ui/Main.h"
#include "ui/application.h"

using namespace tavro::ui::test;

namespace {

// The keyboard's click: mouse clicks in quick succession on one spot can be
// taken for a double click.
void Click(QWidget* w) {
    // Space activates the focused button, as a single click would.
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Space);
}

// The user ticks or unticks the box.
void Toggle(QCheckBox* box) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
}

}  // namespace

// Each test gets a fresh window inside its own current-folder scope, made by init and torn down by
// cleanup.
class TCommandsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The folder scope is made before the window; the wait makes sure the window is shown before
    // any key is sent to it.
    void init() {
        dir_ = std::make_unique<TCurrentDirScope>();
        form_ = std::make_unique<TForm1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() {
        // Torn down in the reverse order, so the window goes while its folder still exists.
        form_.reset();
        dir_.reset();
    }

    // --- Browse ---

    void browseConfirmReplacesTheFieldCancelKeepsIt() {
        // The scripted dialogs answer in order: the first confirms the program, the second
        // (nullopt) cancels.
        const QString program = dir_->File("prog");
        TScriptedDialogs dialogs({program, std::nullopt});
        Click(form_->Button1);
        QCOMPARE(form_->Edit1->text(), program);
        form_->Edit1->setText("typed by hand");
        Click(form_->Button1);
        QCOMPARE(form_->Edit1->text(), QString("typed by hand"));
        QCOMPARE(dialogs.FileDialogsShown(), 2);
    }

    // The first dialog opens with no name; the second and third open on "first" in the test
    // folder, even though the second was cancelled.
    void oneOpenDialogRemembersTheLastFileForAllThreeButtons() {
        const QString first = dir_->File("first");
        TScriptedDialogs dialogs({first, std::nullopt, std::nullopt});
        Click(form_->Button1);
        Click(form_->Button3);  // cancelled: the remembered name stays
        Click(form_->Button2);
        QCOMPARE(dialogs.shown.at(0).fileName, QString());
        for (int i : {1, 2}) {
            QCOMPARE(dialogs.shown.at(i).fileName, QString("first"));
            QCOMPARE(dialogs.shown.at(i).directory, dir_->Path());
        }
        // Neither field was confirmed into, so both keep their starting text.
        QCOMPARE(form_->Edit2->text(), QString("Path..."));
        QCOMPARE(form_->Edit3->text(), QString("Path..."));
    }

    void confirmingTheFilledInNameCopiesThePath() {
        const QString first = dir_->File("first");
        WriteFile(first, "x");
        // The script covers only the first dialog; the second is answered by the scope below.
        TScriptedDialogs dialogs({first});
        Click(form_->Button1);
        // Confirm what the dialog opened with.
        tavro::ui::TModalAnswerScope confirmAsShown([](QDialog& d) {
            d.accept();
            return d.result();
        });
        Click(form_->Button2);
        QCOMPARE(form_->Edit2->text(), first);
    }

    // The field held a program with arguments; the browsed path replaces all of it, and its space
    // is not quoted.
    void browsedPathDropsArgumentsAndGetsNoQuotes() {
        QVERIFY(QDir(dir_->Path()).mkpath("with space"));
        const QString program = dir_->File("with space/gen");
        TScriptedDialogs dialogs({program});
        form_->Edit3->setText("gen.exe 100 --seed 5");
        Click(form_->Button3);
        QCOMPARE(form_->Edit3->text(), program);
        QVERIFY(!form_->Edit3->text().contains('"'));
    }

    // --- Save Result ---

    void saveResultFollowsItsTable_data() {
        QTest::addColumn<bool>("tickedBefore");
        QTest::addColumn<bool>("pathBefore");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<bool>("tickedAfter");
        QTest::addColumn<QString>("pathAfter");  // "", "P" or "new"
        QTest::newRow("tick, no path, confirm") << false << false << true << 1 << true << "new";
        QTest::newRow("tick, no path, cancel") << false << false << false << 1 << false << "";
        QTest::newRow("untick with path") << true << true << false << 0 << false << "P";
        QTest::newRow("tick with path, confirm") << false << true << true << 1 << true << "new";
        QTest::newRow("tick with path, cancel") << false << true << false << 1 << false << "P";
    }
    void saveResultFollowsItsTable() {
        QFETCH(bool, tickedBefore);
        QFETCH(bool, pathBefore);
        QFETCH(bool, confirm);
        QFETCH(int, dialogs);
        QFETCH(bool, tickedAfter);
        QFETCH(QString, pathAfter);
        const QString p = dir_->File("p.txt"), fresh = dir_->File("new.txt");
        // The setup script answers the first tick with p.txt.
        TScriptedDialogs setup({p});
        // Ticking once chooses p.txt; a row that wants it unticked then unticks, which shows no
        // dialog, as the "untick with path" row expects.
        if (pathBefore) {
            Toggle(form_->CheckBox2);
            if (!tickedBefore) Toggle(form_->CheckBox2);
        }
        QCOMPARE(form_->CheckBox2->isChecked(), tickedBefore);

        // The act script confirms new.txt or cancels.
        TScriptedDialogs act({confirm ? std::optional<QString>(fresh) : std::nullopt});
        Toggle(form_->CheckBox2);
        QCOMPARE(act.FileDialogsShown(), dialogs);
        // The save dialog opens on the remembered name, or on none.
        if (dialogs == 1) QCOMPARE(act.shown.front().fileName, pathBefore ? QString("p.txt") : QString());
        QCOMPARE(form_->CheckBox2->isChecked(), tickedAfter);
        const QString expected = pathAfter == "new" ? fresh : pathAfter == "P" ? p : QString();
        QCOMPARE(QString::fromStdString(form_->ResultPath().ResultPath()), expected);
        QVERIFY(!QFile::exists(fresh));  // choosing a name writes nothing
    }

    void saveDialogCompletesANameWithoutExtension() {
        // The confirmed name "result" has no extension, and ".txt" is added.
        TScriptedDialogs dialogs({dir_->File("result")});
        Toggle(form_->CheckBox2);
        QCOMPARE(QString::fromStdString(form_->ResultPath().ResultPath()), dir_->File("result.txt"));
    }

    void choosingAnExistingFileLeavesItAlone() {
        const QString existing = dir_->File("old.txt");
        WriteFile(existing, "keep me");
        TScriptedDialogs dialogs({existing});
        Toggle(form_->CheckBox2);
        QVERIFY(form_->CheckBox2->isChecked());
        QCOMPARE(dialogs.shown.size(), std::size_t{1});  // no overwrite question
        QCOMPARE(ReadFile(existing), QByteArray("keep me"));
    }

    // --- Compare!: refused runs ---

    void compareRefusesFieldsThatAreNoIntegers_data() {
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters in the time limit") << "1"
                                                   << "abc"
                                                   << "''abc'' is not a valid integer value.";
        QTest::newRow("empty repeat count") << ""
                                            << "1000"
                                            << "'''' is not a valid integer value.";
        QTest::newRow("both wrong: repeat count first") << "2 "
                                                        << "x"
                                                        << "''2 '' is not a valid integer value.";
    }
    void compareRefusesFieldsThatAreNoIntegers() {
        QFETCH(QString, repeat);
        QFETCH(QString, limit);
        QFETCH(QString, message);
        form_->Edit5->setText(repeat);
        form_->Edit4->setText(limit);
        TScriptedDialogs dialogs;
        // Button4 is the "Compare!" button.
        Click(form_->Button4);
        // Only the error box appears; the screen keeps its designed hint, no Temp folder is made
        // and the inputs stay enabled.
        QCOMPARE(dialogs.shown.size(), std::size_t{1});
        const TShownDialog& box = dialogs.shown.front();
        QCOMPARE(box.title, QString("TAVRO Compare"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.text, message);
        QVERIFY(!form_->RunIsGoing());
        QCOMPARE(ScreenLines(*form_->Memo1), kDesignedHint);
        QVERIFY(!QDir("Temp").exists());
        QVERIFY(form_->Edit1->isEnabled());
        QCOMPARE(form_->Button4->text(), QString("Compare!"));
    }

    void refusedRunLeavesTheResultFileAlone() {
        const QString result = dir_->File("result.txt");
        WriteFile(result, "old blocks");
        TScriptedDialogs dialogs({result});
        Toggle(form_->CheckBox2);
        // The box is ticked with an existing file before the bad count is typed.
        form_->Edit5->setText("abc");
        Click(form_->Button4);
        QCOMPARE(dialogs.shown.back().text, QString("''abc'' is not a valid integer value."));
        // The numbers are converted before the file is opened: a typo loses nothing.
        QCOMPARE(ReadFile(result), QByteArray("old blocks"));
    }

    // --- Compare!: runs ---

    void runLeavesSevenLinesPerRound_data() {
        QTest::addColumn<QString>("contestant");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("same") << "sum"
                              << "Compare result: Two programs output are the same.";
        QTest::newRow("different") << "sum_wrong"
                                   << "Compare result: Two programs output are different.";
    }
    void runLeavesSevenLinesPerRound() {
        QFETCH(QString, contestant);
        QFETCH(QString, verdict);
        // Edit3 holds the generator, Edit1 the standard program, Edit2 the contestant.
        SetPrograms(Fixture("print_args") + " 3 4", Fixture("sum"), Fixture(contestant));
        Click(form_->Button4);
        // The run goes on a worker thread; QTRY keeps the event loop turning until it has ended.
        QTRY_VERIFY(!form_->RunIsGoing());
        const QStringList lines = ScreenLines(*form_->Memo1);
        // One round gives seven lines: a rule of 32 '=', "#1:", another rule, three timing lines
        // and the verdict.
        QCOMPARE(lines.size(), 7);
        const QString rule(32, '=');
        QCOMPARE(lines[0], rule);
        QCOMPARE(lines[1], QString("#1:"));
        QCOMPARE(lines[2], rule);
        QVERIFY2(QRegularExpression("^Executing Data generated Program: \\d+ms\\.$").match(lines[3]).hasMatch(),
                 qPrintable(lines[3]));
        QVERIFY2(QRegularExpression("^Executing Standard Program: \\d+ms\\.$").match(lines[4]).hasMatch(),
                 qPrintable(lines[4]));
        QVERIFY2(QRegularExpression("^Executing Contestant's Program: \\d+ms\\.$").match(lines[5]).hasMatch(),
                 qPrintable(lines[5]));
        QCOMPARE(lines[6], verdict);
        QVERIFY(!QDir("Temp").exists());
    }

    void secondRunReplacesTheReport() {
        SetPrograms(Fixture("print_args") + " 1", Fixture("sum"), Fixture("sum"));
        form_->Edit5->setText("3");
        Click(form_->Button4);
        QTRY_VERIFY(!form_->RunIsGoing());
        // Three rounds of seven lines make 21; "#3:" is at index 2 × 7 + 1 = 15.
        QCOMPARE(ScreenLines(*form_->Memo1).size(), 21);
        QCOMPARE(ScreenLines(*form_->Memo1)[15], QString("#3:"));
        // A repeat count of 0 clears the screen and runs no round.
        form_->Edit5->setText("0");
        Click(form_->Button4);
        QTRY_VERIFY(!form_->RunIsGoing());
        QCOMPARE(form_->Memo1->toPlainText(), QString());
    }

    void runWritesTheChosenResultFile() {
        const QString result = dir_->File("blocks.txt");
        TScriptedDialogs dialogs({result});
        Toggle(form_->CheckBox2);
        SetPrograms(Fixture("print_args") + " 1", Fixture("sum"), Fixture("sum"));
        form_->Edit5->setText("3");
        Click(form_->Button4);
        QTRY_VERIFY(!form_->RunIsGoing());
        const QByteArray bytes = ReadFile(result);
        QCOMPARE(bytes.size(), 219);
        // The file ends its lines with "\r\n".
        QVERIFY(bytes.startsWith(QByteArray(32, '=') + "\r\n#1:\r\n"));
    }

    void resultFileThatCannotBeOpenedIsToldAfterTheRun() {
        // The folder "gone" does not exist, so the file cannot be opened.
        const QString result = dir_->File("gone/result.txt");
        TScriptedDialogs dialogs({result});
        Toggle(form_->CheckBox2);
        SetPrograms(Fixture("print_args") + " 1", Fixture("sum"), Fixture("sum"));
        Click(form_->Button4);
        QTRY_VERIFY(!form_->RunIsGoing());
        // The run still completes its round on screen; the warning is the second box, after the
        // save dialog.
        QCOMPARE(ScreenLines(*form_->Memo1).size(), 7);
        QCOMPARE(dialogs.shown.size(), std::size_t{2});
        const TShownDialog& box = dialogs.shown.back();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.title, QString("TAVRO Compare"));
        QVERIFY2(box.text.contains(result) && box.text.contains("No such file or directory"), qPrintable(box.text));
    }

    void runningWindowLocksItsInputsAndOffersStop() {
        SetPrograms(Fixture("print_args") + " 1", Fixture("sum"), Fixture("sleep_ms") + " 30000");
        // With a limit of -1 the contestant's 30-second sleep keeps the run going until Stop.
        form_->Edit4->setText("-1");
        Click(form_->Button4);
        QVERIFY(form_->RunIsGoing());
        // Every input is disabled while "Compare!" stays enabled as "Stop".
        for (QWidget* input : std::initializer_list<QWidget*>{form_->Edit1, form_->Edit2, form_->Edit3, form_->Edit4,
                                                              form_->Edit5, form_->Button1, form_->Button2,
                                                              form_->Button3, form_->CheckBox1, form_->CheckBox2})
            QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
        QVERIFY(!form_->Exit1->isEnabled());
        QVERIFY(!form_->About2->isEnabled());
        QVERIFY(form_->Button4->isEnabled());
        QCOMPARE(form_->Button4->text(), QString("Stop"));
        // Lines show up while the run goes on.
        QTRY_VERIFY(form_->Memo1->toPlainText().contains("Executing Standard Program"));
        Click(form_->Button4);
        QTRY_VERIFY(!form_->RunIsGoing());
        QCOMPARE(form_->Button4->text(), QString("Compare!"));
        QVERIFY(form_->Edit1->isEnabled() && form_->CheckBox2->isEnabled() && form_->Exit1->isEnabled());
    }

    // The contestant is a program that started a child of its own; stopping
    // must leave neither of them, nor any scratch file.
    void stopMidRunLeavesNoProcessAndNoScratchFile() {
        const QString late = dir_->File("late.pid");
        // linger is given the pid file and 700; the check below waits 900 ms, longer than that,
        // before expecting the file to be missing.
        SetPrograms(Fixture("print_args") + " 1", Fixture("sum"), Fixture("linger") + " " + late + " 700");
        form_->Edit4->setText("-1");
        Click(form_->Button4);
        QTRY_VERIFY(ContestantIsRunning());
        QTest::qWait(100);  // linger has started its child
        Click(form_->Button4);
        QTRY_VERIFY(!form_->RunIsGoing());
        QVERIFY(ChildProcesses().empty());
        QVERIFY(!QDir("Temp").exists());
        QTest::qWait(900);
        QVERIFY2(!QFile::exists(late), "the contestant's child outlived the stop");
    }

    void closingDuringARunStopsItAndCloses() {
        SetPrograms(Fixture("print_args") + " 1", Fixture("sum"), Fixture("sleep_ms") + " 30000");
        form_->Edit4->setText("-1");
        Click(form_->Button4);
        QVERIFY(form_->RunIsGoing());
        QTRY_VERIFY(ContestantIsRunning());
        // close returns true once the window accepts being closed; by then the run has stopped, so
        // no QTRY is needed.
        QVERIFY(form_->close());
        QVERIFY(!form_->RunIsGoing());
        QVERIFY(ChildProcesses().empty());
        QVERIFY(!QDir("Temp").exists());
    }

private:
    // The standard program's line is out and a program runs: the contestant.
    // (Between two stages no program runs at all.)
    bool ContestantIsRunning() const {
        return form_->Memo1->toPlainText().contains("Executing Standard Program") && !ChildProcesses().empty();
    }

    // Matches the fields to the roles: Edit3 the generator, Edit1 the standard program, Edit2 the
    // contestant.
    void SetPrograms(const QString& generator, const QString& standard, const QString& contestant) {
        form_->Edit3->setText(generator);
        form_->Edit1->setText(standard);
        form_->Edit2->setText(contestant);
    }

    std::unique_ptr<TCurrentDirScope> dir_;
    std::unique_ptr<TForm1> form_;
};

TAVRO_UI_TEST_MAIN(TCommandsTest)
#include "commands_test.moc"
