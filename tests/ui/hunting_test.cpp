// What the window adds to hunt bugs: the Run menu, the Report window, Memo1's
// Stop line, keys and cap, and remembered settings.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <map>

#include "app/settings_store.h"
#include "tests/ui/ui_test_support.h"
#include "ui/Main.h"
#include "ui/application.h"
#include "ui/report_window.h"
#include "ui/run_controller.h"

using namespace tavro::ui::test;

namespace {

// A settings store that outlives the window, as the user's does between starts.
struct TSharedStore final : tavro::app::TSettingsStore {
    // Shared with the test's values_ map, so a window built by a later Open reads what an earlier
    // window wrote, even after form_ has been reset.
    std::shared_ptr<std::map<std::string, std::string>> values;
    std::string flushError;  // what writing it out says: a read-only disk
    TSharedStore(std::shared_ptr<std::map<std::string, std::string>> v, std::string error)
        : values(std::move(v)), flushError(std::move(error)) {}
    // Hands back flushError unchanged, so each test decides what writing out reports;
    // settingsThatCannotBeWrittenAreReportedWhenTheWindowCloses sets it to a message before Open.
    std::string Flush() override { return flushError; }
    // A key never set reads as nullopt, so the fresh map made in init reads as nothing remembered.
    std::optional<std::string> Value(const std::string& key) const override {
        auto it = values->find(key);
        if (it == values->end()) return std::nullopt;
        return it->second;
    }
    // Writes go straight into the shared map, so they are visible to the next store built over
    // values_ whether or not Flush is called.
    void SetValue(const std::string& key, const std::string& value) override { (*values)[key] = value; }
    // Empties the shared map itself, so every store built over values_ loses the values at once.
    void Clear() override { values->clear(); }
};

// Focuses the widget and presses Space, which Qt buttons and check boxes take as a click, so the
// press goes through key handling and not through a direct call.
void Click(QWidget* w) {
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Space);
}

// The seventeen Run menu entries that must be checkable, start unticked and be disabled while a
// run goes; ReportWindow1 and ResetToDefaults1 are left out and checked on their own.
QList<QAction*> RunOptions(TForm1& f) {
    return {f.StopAtFirstFailure1, f.KeepFailingRounds1, f.ExpandPlaceholders1, f.ShrinkFailingInput1,
            f.FindSlowestInput1,   f.Checker1,           f.CompareTokens1,      f.CompareNumbers1,
            f.Interactor1,         f.Validator1,         f.GeneratorTimeLimit1, f.StandardTimeLimit1,
            f.CpuTimeLimit1,       f.MemoryLimit1,       f.OutputLimit1,        f.StackLimit1,
            f.RememberSettings1};
}

}  // namespace

class THuntingTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test slot. flushError_ is cleared before Open because Open
    // copies it into the store, and a new empty map keeps one test's remembered settings from
    // reaching the next.
    void init() {
        flushError_.clear();
        dir_ = std::make_unique<TCurrentDirScope>();
        values_ = std::make_shared<std::map<std::string, std::string>>();
        Open();
    }
    // The window goes first, while the current-directory scope still exists, so nothing of the
    // window outlives the scope.
    void cleanup() {
        form_.reset();
        dir_.reset();
    }

    void runMenuComesAfterHelpWithEverythingUnticked() {
        QCOMPARE(form_->Run1->title(), QString("&Run"));
        for (QAction* item : RunOptions(*form_)) {
            QVERIFY2(item->isCheckable() && !item->isChecked(), qPrintable(item->text()));
            QVERIFY(item->isEnabled());
        }
        // Report Window opens a window each time it is triggered, so it has no tick.
        QVERIFY(!form_->ReportWindow1->isCheckable());
        QCOMPARE(form_->ResetToDefaults1->text(), QString("&Reset to Defaults"));
        // Its access letters are all different.
        QSet<QString> letters;
        // Each non-separator entry adds its access letter in lower case; the set drops repeats, so
        // a clash would show as a smaller count below.
        for (QAction* item : form_->Run1->actions())
            if (!item->isSeparator()) letters.insert(QKeySequence::mnemonic(item->text()).toString().toLower());
        QCOMPARE(letters.size(), RunOptions(*form_).size() + 1);
    }

    void optionsThatNeedAValueAskForItAndCancelUnticks() {
        QVERIFY(QDir(dir_->Path()).mkpath("kept"));
        // Answers are taken in order: 64 for Memory Limit, nullopt cancels Output Limit, the kept
        // folder for Keep Failing Rounds and ./check for Checker; Compare Tokens asks nothing.
        TScriptedDialogs dialogs({QString("64"), std::nullopt, dir_->File("kept"), QString("./check")});
        form_->MemoryLimit1->trigger();
        QVERIFY(form_->MemoryLimit1->isChecked());
        // The chosen value and its unit are shown in brackets after the entry's text.
        QCOMPARE(form_->MemoryLimit1->text(), QString("&Memory Limit… (64 MB)"));
        QCOMPARE(form_->State().options.memoryLimitMb, 64u);
        // The nullopt answer cancels the dialog, so the entry stays unticked and the model keeps
        // 0.
        form_->OutputLimit1->trigger();  // cancelled
        QVERIFY(!form_->OutputLimit1->isChecked());
        QCOMPARE(form_->State().options.outputLimitMb, 0u);
        form_->KeepFailingRounds1->trigger();
        QVERIFY(form_->KeepFailingRounds1->isChecked());
        QCOMPARE(QString::fromStdString(form_->State().options.keepDir), dir_->File("kept"));
        // A checker and a comparison mode exclude each other.
        form_->CompareTokens1->trigger();
        // Ticking Checker after Compare Tokens unticks Compare Tokens and puts the comparison mode
        // back to Bytes.
        form_->Checker1->trigger();
        QVERIFY(form_->Checker1->isChecked() && !form_->CompareTokens1->isChecked());
        QCOMPARE(form_->State().options.compareMode, tavro::TCompareMode::Bytes);
        // Unticking asks nothing, which is why four dialogs are counted at the end.
        form_->MemoryLimit1->trigger();  // unticking forgets the value
        QCOMPARE(form_->State().options.memoryLimitMb, 0u);
        // One dialog for each scripted answer: unticking Memory Limit and ticking Compare Tokens
        // showed none.
        QCOMPARE(dialogs.shown.size(), std::size_t{4});
    }

    void theJudgingEntriesAskForTheirValuesAndSetTheModel() {
        // In order: Interactor, Validator, Shrink 5, Stack unlimited, CPU 1500, then 0 and lots
        // for the second Shrink and Stack prompts; Find Slowest Input asks nothing, so 0 reaches
        // Shrink.
        TScriptedDialogs dialogs({QString("./interact"), QString("./validate 1 100"), QString("5"),
                                  QString("unlimited"), QString("1500"), QString("0"), QString("lots")});
        form_->Interactor1->trigger();
        QCOMPARE(form_->Interactor1->text(), QString("&Interactor… (./interact)"));
        QCOMPARE(dialogs.shown.back().title, QString("Interactor"));
        form_->Validator1->trigger();
        form_->ShrinkFailingInput1->trigger();
        QCOMPARE(form_->ShrinkFailingInput1->text(), QString("S&hrink Failing Input… (5 s)"));
        form_->StackLimit1->trigger();
        QCOMPARE(form_->StackLimit1->text(), QString("Stack &Limit… (unlimited)"));
        form_->CpuTimeLimit1->trigger();
        QCOMPARE(form_->CpuTimeLimit1->text(), QString("C&PU Time Limit… (1500 ms)"));
        // Setting a CPU limit of 1500 ms also rewrites the wall-clock field Edit4, here to 3000.
        QCOMPARE(form_->Edit4->text(), QString("3000"));  // the wall clock, as tavro gives it
        form_->FindSlowestInput1->trigger();
        tavro::app::TRunMenuOptions o = form_->State().options;
        QCOMPARE(o.interactor, std::string("./interact"));
        QCOMPARE(o.validator, std::string("./validate 1 100"));
        QVERIFY(o.shrink && o.findSlowest);
        QCOMPARE(o.shrinkTimeSeconds, 5u);
        QCOMPARE(o.stackLimit, std::string("unlimited"));
        QCOMPARE(o.cpuTimeLimitMs, 1500u);
        // Values out of range are refused and leave the entry unticked.
        form_->ShrinkFailingInput1->trigger();  // unticked
        // Ticking again asks again and takes the next answer, 0, which is out of range.
        form_->ShrinkFailingInput1->trigger();  // asks again: 0
        QVERIFY(!form_->ShrinkFailingInput1->isChecked());
        // The refused text is wrapped in doubled single quotes and names the allowed range, 1 to
        // 86400 seconds.
        QCOMPARE(dialogs.shown.back().text, QString("''0'' is not a number of seconds from 1 to 86400."));
        form_->StackLimit1->trigger();
        form_->StackLimit1->trigger();
        QVERIFY(!form_->StackLimit1->isChecked());
        QCOMPARE(dialogs.shown.back().text,
                 QString("''lots'' is not a number of megabytes from 1 to 1048576, or unlimited."));
        // A refused value clears the earlier unlimited instead of keeping it.
        QVERIFY(form_->State().options.stackLimit.empty());
    }

    // Each option is accepted on its own when ticked; the pair is refused only when Compare is
    // pressed.
    void combinationsTavroRefusesAreRefusedAtCompare() {
        TScriptedDialogs dialogs;
        form_->StopAtFirstFailure1->trigger();
        form_->FindSlowestInput1->trigger();
        SetPrograms(Fixture("print_args") + " 1", Fixture("sum"), Fixture("sum"));
        // Button4 starts a run; here it is refused before starting, so Memo1 keeps the designed
        // hint and no round runs.
        Click(form_->Button4);
        QVERIFY(!form_->RunIsGoing());
        QCOMPARE(dialogs.shown.back().text,
                 QString("Find Slowest Input runs every round, so it cannot be used with Stop at First Failure."));
        QCOMPARE(ScreenLines(*form_->Memo1), kDesignedHint);
    }

    // Round r's input is r; the contestant burns 40 ms of CPU a unit and is wrong on 2.
    void theReportWindowShowsTheSlowestInput() {
        // Expanding placeholders turns {round} into the round number, so round r's generator
        // prints r.
        form_->ExpandPlaceholders1->trigger();
        form_->FindSlowestInput1->trigger();
        // With 40 ms a unit, round 3 burns the most CPU time, 120 ms, against 40 and 80 for rounds
        // 1 and 2.
        SetPrograms(Fixture("print_args") + " {round}", Fixture("burn_input") + " 0", Fixture("burn_input") + " 40 2");
        form_->Edit5->setText("3");
        form_->Edit4->setText("20000");  // room for a loaded machine: CPU time is what counts here
        form_->ReportWindow1->trigger();
        tavro::ui::TReportWindow* report = form_->ReportWindow();
        // Findings stays hidden until a run has something to show.
        QVERIFY(report->Findings->isHidden());
        Click(form_->Button4);
        QTRY_VERIFY(!form_->RunIsGoing());
        QVERIFY(report->Findings->isVisible());
        const QString found = report->Findings->toPlainText();
        // The text names the slowest round first and ends with the kept file's name and its
        // content.
        QVERIFY2(found.startsWith("Slowest input: round 3, ") && found.endsWith("kept as slowest.in:\n3"),
                 qPrintable(found));
        // The slowest input is written into the current directory, which init set to the test's
        // directory.
        QCOMPARE(ReadFile(dir_->File("slowest.in")), QByteArray("3\n"));
        // Only round 2 fails, since the contestant is wrong on input 2 only.
        QCOMPARE(report->FailingRounds->count(), 1);
        // Memo1's last line is the slowest input's content.
        QCOMPARE(ScreenLines(*form_->Memo1).back(), QString("3"));
    }

    void aValueThatIsNoNumberIsRefusedInTheErrorDisplay() {
        // Generator Time Limit takes a plain integer, so the refusal is the general integer
        // message, not a range message; the error display adds the final period.
        TScriptedDialogs dialogs({QString("lots")});
        form_->GeneratorTimeLimit1->trigger();
        QVERIFY(!form_->GeneratorTimeLimit1->isChecked());
        QCOMPARE(dialogs.shown.back().text, QString("''lots'' is not a valid integer value."));
    }

    void runDisablesTheOptionsAndStopEndsMemo1WithItsRound() {
        // The contestant sleeps for 30 s, long enough for the run to be stopped while round 1 is
        // still going.
        SetPrograms(Fixture("print_args") + " 1", Fixture("sum"), Fixture("sleep_ms") + " 30000");
        form_->Edit4->setText("-1");
        form_->Edit5->setText("3");
        form_->ReportWindow1->trigger();
        Click(form_->Button4);
        // The run is going as soon as Compare returns; later checks wait with QTRY for it to end.
        QVERIFY(form_->RunIsGoing());
        QLineEdit* status = form_->ReportWindow()->StatusLine;
        // While a round runs the Report window's status line counts rounds and failures so far.
        QTRY_VERIFY2(status->text().startsWith("Round 1 of 3, ") && status->text().endsWith(" 0 failures so far"),
                     qPrintable(status->text()));
        // Every option is disabled while a run goes so it cannot change mid-run; the Report window
        // entry stays usable.
        for (QAction* item : RunOptions(*form_)) QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
        QVERIFY(!form_->ResetToDefaults1->isEnabled());
        QVERIFY(form_->ReportWindow1->isEnabled());
        QTRY_VERIFY(form_->Memo1->toPlainText().contains("Executing Standard Program"));
        // A second press of Button4 stops the run.
        Click(form_->Button4);
        QTRY_VERIFY(!form_->RunIsGoing());
        QCOMPARE(ScreenLines(*form_->Memo1).back(), QString("Stopped at round 1."));
        // The stopped round is not counted as run, so every count is 0 and the stop message is
        // appended to the summary.
        QCOMPARE(status->text(), QString("0 rounds run: 0 same, 0 different, 0 crashed, 0 out of time. "
                                         "Stopped at round 1."));
        for (QAction* item : RunOptions(*form_)) QVERIFY(item->isEnabled());
    }

    void memo1TakesCtrlHomeAndCtrlEndOnceFocused() {
        // 200 lines, more than the box shows, so Ctrl+End, Ctrl+Home and Page Down all move the
        // scroll bar.
        QStringList many;
        for (int i = 0; i < 200; ++i) many << QString::number(i);
        form_->Memo1->setPlainText(many.join('\n'));
        QScrollBar* bar = form_->Memo1->verticalScrollBar();
        form_->Memo1->setFocus();
        QTest::keyClick(form_->Memo1, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(form_->Memo1, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(form_->Memo1, Qt::Key_PageDown);
        QVERIFY(bar->value() > 0);
        // Keys only scroll: all 200 lines are still there.
        QCOMPARE(ScreenLines(*form_->Memo1).size(), 200);  // keys change no text
    }

    void longRunKeepsMemo1UnderItsCap() {
        // Caps Memo1 at 30 lines for this run only.
        form_->Runs().Run().SetMemoLineCap(30);
        SetPrograms(Fixture("print_args") + " 1", Fixture("sum"), Fixture("sum"));
        form_->Edit5->setText("10");
        Click(form_->Button4);
        QTRY_VERIFY(!form_->RunIsGoing());
        const QStringList lines = ScreenLines(*form_->Memo1);
        // 30 kept lines plus the top line; with 40 dropped the run wrote 70 lines in all, 7 for
        // each of the 10 rounds.
        QCOMPARE(lines.size(), 31);
        QCOMPARE(lines.front(), QString("(40 earlier lines dropped)"));
        QCOMPARE(lines.back(), QString("Compare result: Two programs output are the same."));
    }

    // Odd rounds fail: sum_wrong gets an odd first number wrong.
    void reportWindowSummarisesListsAndShowsAFailingRound() {
        // The folder must exist before Keep Failing Rounds is ticked, and the one scripted answer
        // chooses it.
        QVERIFY(QDir(dir_->Path()).mkpath("kept"));
        TScriptedDialogs dialogs({dir_->File("kept")});
        form_->ExpandPlaceholders1->trigger();
        form_->KeepFailingRounds1->trigger();
        // Round r sums r and 4; sum_wrong errs on an odd first number, so rounds 1 and 3 fail.
        SetPrograms(Fixture("print_args") + " {round} 4", Fixture("sum"), Fixture("sum_wrong"));
        form_->Edit5->setText("4");
        form_->ReportWindow1->trigger();
        tavro::ui::TReportWindow* report = form_->ReportWindow();
        QVERIFY(report->isVisible());
        // The Report window is a top-level window of its own, not a widget inside the form.
        QVERIFY(report->windowFlags() & Qt::Window);
        Click(form_->Button4);
        QTRY_VERIFY(!form_->RunIsGoing());
        QCOMPARE(report->StatusLine->text(), QString("4 rounds run: 2 same, 2 different, 0 crashed, 0 out of time."));
        QCOMPARE(report->FailingRounds->count(), 2);
        // Rows list failing rounds in order, so row 1 is the second failure, round 3.
        QCOMPARE(report->FailingRounds->item(1)->text(), QString("#3: outputs are different"));
        // Only the folder prompt was shown: with the Report window already open, the run does not
        // offer to open it.
        QCOMPARE(dialogs.shown.size(), std::size_t{1});  // the window was open: nothing offered
        // The summary is the Report window's alone.
        QVERIFY(!form_->Memo1->toPlainText().contains("rounds run"));

        // Choosing a failing round moves the Report view to the rule line just before that round's
        // #3: line and fills Details.
        report->FailingRounds->setCurrentRow(1);
        const QModelIndex current = report->Report->currentIndex();
        QCOMPARE(current.data().toString(), QString(32, '='));
        QCOMPARE(report->Report->model()->index(current.row() + 1, 0).data().toString(), QString("#3:"));
        const QString details = report->Details->toPlainText();
        // Details name each kept file and show its content: round 3's input is 3 and 4.
        QVERIFY2(details.contains("Input (" + dir_->File("kept/round-3.in") + "):\n3\n4\n"), qPrintable(details));
        QVERIFY2(details.contains("Contestant's Program's output (" + dir_->File("kept/round-3.out") + "):\n7\n"),
                 qPrintable(details));
        QVERIFY2(details.contains("Standard Program's output (" + dir_->File("kept/round-3.ans") + "):\n7\n"),
                 qPrintable(details));
    }

    void reportWindowFindsCopiesAndJumps() {
        // 30 rounds of 7 lines each give the 210 rows checked below.
        SetPrograms(Fixture("print_args") + " 2", Fixture("sum"), Fixture("sum"));
        form_->Edit5->setText("30");
        Click(form_->Button4);
        QTRY_VERIFY(!form_->RunIsGoing());
        // The window opened after the run still shows its whole report.
        form_->ReportWindow1->trigger();
        tavro::ui::TReportWindow* report = form_->ReportWindow();
        QVERIFY(QTest::qWaitForWindowExposed(report));
        QListView* view = report->Report;
        QCOMPARE(view->model()->rowCount(), 210);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->currentIndex().row(), 209);
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(view->currentIndex().row(), 0);
        QTest::keyClick(view, Qt::Key_PageDown);
        QVERIFY(view->currentIndex().row() > 0);

        // Ctrl+F in the view shows the find field; focus reaches it only through the event loop,
        // hence QTRY_COMPARE.
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(report->FindField->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), report->FindField);
        QTest::keyClicks(report->FindField, "#17:");
        QTest::keyClick(report->FindField, Qt::Key_Return);
        // Return in the find field jumps the view to the row that matches the typed text.
        QCOMPARE(view->currentIndex().data().toString(), QString("#17:"));

        view->setFocus();
        view->clearSelection();
        // Two rows selected by hand; Ctrl+C copies their texts joined by a line feed.
        view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select);
        view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString(32, '=') + "\n#1:");
    }

    void aFailingRunOffersTheReportWindowWhenAnOptionIsOn() {
        // Stop at First Failure is the option that makes a failing run offer the Report window
        // here.
        form_->StopAtFirstFailure1->trigger();
        SetPrograms(Fixture("print_args") + " 1", Fixture("sum"), Fixture("crash"));
        form_->Edit5->setText("5");
        // With no answers the scripted dialogs answer OK, which the offer does not take as Yes, so
        // the window stays closed.
        TScriptedDialogs dialogs;  // answers OK, which is no Yes
        Click(form_->Button4);
        QTRY_VERIFY(!form_->RunIsGoing());
        QCOMPARE(dialogs.shown.size(), std::size_t{1});
        // The crash fails round 1 and the run stops there, so the count is 1 of 1.
        QCOMPARE(dialogs.shown[0].text, QString("1 of 1 rounds failed. Open the Report window?"));
        QCOMPARE(dialogs.shown[0].icon, QMessageBox::Question);
        QVERIFY(ScreenLines(*form_->Memo1).back().startsWith("Stopped at the first failure, round 1"));
    }

    void rememberedSettingsComeBackAtTheNextStart() {
        form_->Edit1->setText("./brute");
        form_->Edit3->setText("./gen {seed}");
        form_->Edit5->setText("500");
        form_->CheckBox1->setChecked(true);
        // In order: the result file for Save Result, 128 for Memory Limit, the interactor, 64 for
        // Stack Limit; Shrink finds no answer left and is cancelled.
        TScriptedDialogs dialogs({dir_->File("result.txt"), QString("128"), QString("./interact"), QString("64")});
        // Ticking CheckBox2 asks for the result file; this is the one file dialog counted later.
        Click(form_->CheckBox2);
        form_->MemoryLimit1->trigger();
        form_->StopAtFirstFailure1->trigger();
        form_->Interactor1->trigger();
        form_->StackLimit1->trigger();
        form_->ShrinkFailingInput1->trigger();  // cancelled: no answer left
        // Remember Settings is ticked last, so what is kept is the state of every field and option
        // above.
        form_->RememberSettings1->trigger();
        const tavro::app::TWindowState before = form_->State();
        QVERIFY(form_->close());
        // The new window reads the same values_ map that the closed window wrote.
        Open();
        QCOMPARE(form_->Edit1->text(), QString("./brute"));
        QCOMPARE(form_->Edit3->text(), QString("./gen {seed}"));
        QCOMPARE(form_->Edit5->text(), QString("500"));
        QVERIFY(form_->CheckBox1->isChecked() && form_->CheckBox2->isChecked());
        QCOMPARE(QString::fromStdString(form_->ResultPath().ResultPath()), dir_->File("result.txt"));
        QVERIFY(form_->StopAtFirstFailure1->isChecked() && form_->MemoryLimit1->isChecked());
        QCOMPARE(form_->Interactor1->text(), QString("&Interactor… (./interact)"));
        QCOMPARE(form_->StackLimit1->text(), QString("Stack &Limit… (64 MB)"));
        QVERIFY(!form_->ShrinkFailingInput1->isChecked());
        QVERIFY(form_->RememberSettings1->isChecked());
        // The whole restored state equals the state taken before closing, not only the fields
        // checked above.
        QVERIFY(form_->State() == before);
        // Restoring the result path reads it from the store and shows no file dialog.
        QCOMPARE(dialogs.FileDialogsShown(), 1);  // restoring "Save Result" asks nothing

        // Reset to Defaults: the designed fields and no option; remembering stays as chosen.
        form_->ResetToDefaults1->trigger();
        // Defaults are a default-made state with two fields kept: the result path and the
        // remembering choice.
        tavro::app::TWindowState defaults;
        defaults.fields.resultPath = before.fields.resultPath;
        defaults.rememberSettings = true;
        QVERIFY(form_->State() == defaults);
        QCOMPARE(ScreenLines(*form_->Memo1), kDesignedHint);
        // CheckBox2 is unticked by the reset even though the result path itself is kept.
        QVERIFY(!form_->CheckBox2->isChecked());

        form_->Edit1->setText("./other");
        // With remembering off, closing keeps nothing, so ./other is not restored.
        form_->RememberSettings1->trigger();  // unticked: the next start shows the defaults
        QVERIFY(form_->close());
        Open();
        // The designed text of Edit1 comes back.
        QCOMPARE(form_->Edit1->text(), QString("Path..."));
        QVERIFY(form_->State() == tavro::app::TWindowState{});
    }

    void rememberedValuesTheMenuWouldRefuseAreLeftOutWithOneNotice() {
        // The window is destroyed first so the map can be filled before the next window reads it
        // at start.
        form_.reset();
        // A folder inside a folder that was never made.
        const std::string gone = dir_->File("gone/kept").toStdString();
        *values_ = {{"RememberSettings", "true"},
                    {"Run/CompareMode", "float"},
                    {"Run/FloatEps", "inf"},
                    {"Run/KeepFailingRounds", "true"},
                    {"Run/KeepFolder", gone}};
        TScriptedDialogs dialogs;
        Open();
        // The notice comes after the window is shown, through the event loop, so the check waits
        // for it.
        QTRY_COMPARE(dialogs.shown.size(), std::size_t{1});
        QCOMPARE(dialogs.shown[0].icon, QMessageBox::Warning);
        QCOMPARE(dialogs.shown[0].text,
                 QString::fromStdString("Remembered settings the menu would refuse were left out: Run/FloatEps=inf. "
                                        "The folder for Keep Failing Rounds, " +
                                        gone + ", no longer exists; tick the item to choose one."));
        // inf would have called 5 and 123456789 the same.
        QCOMPARE(form_->State().options.floatEps, 0.0);
        // The missing folder leaves Keep Failing Rounds unticked rather than pointing at nothing.
        QVERIFY(!form_->KeepFailingRounds1->isChecked());
        // Starting does not make the missing folder.
        QVERIFY(!QFileInfo::exists(dir_->File("gone")));
    }

    void settingsThatCannotBeWrittenAreReportedWhenTheWindowCloses() {
        // Reset first: Open copies flushError_ into the store, so it must be set before the window
        // is built.
        form_.reset();
        flushError_ = "cannot write /read-only/tavro-compare.conf";
        Open();
        // With remembering on, closing writes the settings and meets the flush error.
        form_->RememberSettings1->trigger();
        TScriptedDialogs dialogs;
        // The close still goes ahead; the failure is one warning with a period added at its end.
        QVERIFY(form_->close());
        QCOMPARE(dialogs.shown.size(), std::size_t{1});
        QCOMPARE(dialogs.shown[0].icon, QMessageBox::Warning);
        QCOMPARE(dialogs.shown[0].text,
                 QString("The settings could not be saved: cannot write /read-only/tavro-compare.conf."));
    }

private:
    void Open() {
        // Each window gets a new store over the same map and the current flush error.
        form_ = std::make_unique<TForm1>(std::make_unique<TSharedStore>(values_, flushError_));
        form_->show();
        // A failing QVERIFY here only returns from Open; the calling test then carries on with
        // that window.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    // Edit3 holds the generator, Edit1 the standard program and Edit2 the contestant's program.
    void SetPrograms(const QString& generator, const QString& standard, const QString& contestant) {
        form_->Edit3->setText(generator);
        form_->Edit1->setText(standard);
        form_->Edit2->setText(contestant);
    }

    std::unique_ptr<TCurrentDirScope> dir_;
    std::shared_ptr<std::map<std::string, std::string>> values_;
    std::string flushError_;
    // Declared last, so it is destroyed first by default; cleanup also resets it before dir_.
    std::unique_ptr<TForm1> form_;
};

TAVRO_UI_TEST_MAIN(THuntingTest)
#include "hunting_test.moc"
