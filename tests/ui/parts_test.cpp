// The window's small parts: report lines on screen, Memo1's cap, the error
// display, the real file dialogs and the font.
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QAbstractItemModelTester>
#include <QtTest>
#include <stdexcept>

#include "tests/ui/ui_test_support.h"
#include "ui/application.h"
#include "ui/error_display.h"
#include "ui/executable_filter.h"
#include "ui/file_dialog.h"
#include "ui/memo_report.h"
#include "ui/qt_settings_store.h"
#include "ui/report_window.h"
#include "ui/window_layout.h"

using namespace tavro::ui;
using namespace tavro::ui::test;

namespace {
// Throws from its own event handling, which notify() delivers to it.
class TThrowingObject final : public QObject {
public:
    // Chooses what event throws: a std::runtime_error when true, an int otherwise.
    bool standard = true;
    // Only QEvent::User throws; any other event goes to the base class as usual.
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (standard) throw std::runtime_error("it broke");
        throw 42;
    }
};
}  // namespace

class TPartsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSettingsFileThatIsNoSettingsFileSaysSo() {
        QTemporaryDir config;
        // Points Qt's native-format user settings at a temporary folder, so the store reads and
        // writes there only.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        QVERIFY(QDir(config.path()).mkpath("TAVRO"));
        {
            // No file yet counts as no problem: reading reports nothing, flushing succeeds and the
            // one key set is listed.
            tavro::ui::TQtSettingsStore fresh;  // none there yet: no trouble
            QCOMPARE(fresh.ReadProblem(), std::string());
            fresh.SetValue("RememberSettings", "true");
            QCOMPARE(fresh.Flush(), std::string());
            QCOMPARE(fresh.Keys(), std::vector<std::string>{"RememberSettings"});
        }
        QFile garbage(config.filePath("TAVRO/tavro-compare.conf"));
        QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The length is given because the bytes hold zero bytes, which would end a plain C string
        // early.
        garbage.write(
            QByteArray("\x7f"
                       "ELF\x02\x01\x01\0\0\0\0\x03\0>\0\x01\0\0\0",
                       20));
        garbage.close();
        tavro::ui::TQtSettingsStore store;
        // The problem is reported, not thrown, and ends with the file's name.
        QVERIFY2(QString::fromStdString(store.ReadProblem()).endsWith("tavro-compare.conf is no settings file"),
                 store.ReadProblem().c_str());
    }

    // Exactly one trailing line feed is taken off; anything before it, spaces and a second line
    // feed included, stays.
    void reportLineBecomesOneScreenLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("rule with line feed") << "====\n"
                                             << "====";
        QTest::newRow("round number, no line feed") << "#12:"
                                                    << "#12:";
        QTest::newRow("only the last line feed goes") << "a\n\n"
                                                      << "a\n";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("trailing space kept") << "x \n"
                                             << "x ";
    }
    void reportLineBecomesOneScreenLine() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(ScreenLine(text.toStdString()), shown);
    }

    // Clear removes the hint already in the box.
    void memoReportClearsAndAppendsLinesAsTheyCame() {
        QPlainTextEdit memo;
        memo.setPlainText("hint\nlines");
        TMemoReport report(memo);
        report.Clear();
        QCOMPARE(memo.toPlainText(), QString());
        report.Append({"================================\n"});
        // Each string is one report line; a line without a line feed, like #1:, still gets a
        // screen line of its own.
        report.Append({"#1:", "================================\n", "Executing x: 0ms.\n"});
        // An empty append adds nothing.
        report.Append({});
        report.Append({"last\n"});
        QCOMPARE(ScreenLines(memo),
                 QStringList({QString(32, '='), "#1:", QString(32, '='), "Executing x: 0ms.", "last"}));
    }

    // The box itself drops its oldest lines past the cap; the model names the count.
    void memoReportKeepsItsCapAndTakesATopLine() {
        QPlainTextEdit memo;
        TMemoReport report(memo);
        // Keeps at most 3 lines and puts one counting line on top.
        tavro::app::TCappedMemo capped(report, 3);
        capped.Append({"1\n", "2\n", "3\n"});
        capped.Append({"4\n", "5\n"});
        // Five lines against a cap of 3: 2 dropped, 3 to 5 kept.
        QCOMPARE(ScreenLines(memo), QStringList({"(2 earlier lines dropped)", "3", "4", "5"}));
        // Adding up to 1000 lines leaves 1000 - 3 = 997 dropped; the count keeps growing.
        for (int i = 6; i <= 1000; ++i) capped.Append({std::to_string(i) + "\n"});
        QCOMPARE(ScreenLines(memo), QStringList({"(997 earlier lines dropped)", "998", "999", "1000"}));
    }

    // The Report window's rows follow the bounded report through appends,
    // drops and kept rounds, telling the view only what a model may tell.
    void reportRowsFollowTheBoundedReport() {
        tavro::app::TBoundedReport report(9);
        TReportRows rows(report);
        // Checks every signal the model sends against the model rules and fails the test through
        // QTest on a breach.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList removals;
        // Records each removed row range as first-last.
        connect(&rows, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex&, int first, int last) { removals << QString("%1-%2").arg(first).arg(last); });
        int resets = 0;
        connect(&rows, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        for (std::uint32_t round = 1; round <= 40; ++round) {
            for (int line = 0; line < 3; ++line)
                report.AddLine("r" + std::to_string(round) + " " + std::to_string(line) + "\n");
            // Rounds 5 and 6 are marked as kept rounds.
            report.EndRound(round, round == 5 || round == 6);
            // Refreshing every second round makes the model catch up on two rounds at once; on odd
            // rounds the count is compared with itself.
            if (round % 2 == 0) rows.Refresh();
            QCOMPARE(rows.rowCount(), round % 2 == 0 ? static_cast<int>(report.RowCount()) : rows.rowCount());
            // After each refresh every row matches the report row for row.
            if (round % 2 == 0)
                for (int r = 0; r < rows.rowCount(); ++r)
                    QCOMPARE(rows.index(r).data().toString(), QString::fromStdString(report.Row(r)));
        }
        // Past the kept rounds the dropped lines leave from just after their count, without a reset.
        QVERIFY(!removals.isEmpty());
        // Drops are sent as row removals, so only a few resets are allowed over the 40 rounds.
        QVERIFY2(resets <= 4, qPrintable(QString::number(resets)));
        // Clearing the report and refreshing leaves no rows.
        report.Clear();
        rows.Refresh();
        QCOMPARE(rows.rowCount(), 0);
    }

    // A period is added after a letter or a digit, and not after a period, a bracket, a space or
    // an empty message.
    void errorDisplayAddsThePeriodWhereNeeded_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ends in a letter") << "''abc'' is not a valid integer value"
                                          << "''abc'' is not a valid integer value.";
        QTest::newRow("ends in a digit") << "code 7"
                                         << "code 7.";
        QTest::newRow("ends in a period") << "done."
                                          << "done.";
        QTest::newRow("ends in a bracket") << "(x)"
                                           << "(x)";
        QTest::newRow("ends in a space") << "x "
                                         << "x ";
        QTest::newRow("empty") << ""
                               << "";
    }
    void errorDisplayAddsThePeriodWhereNeeded() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        TScriptedDialogs dialogs;
        // Each box carries the program's title, the Critical icon and only an OK button.
        ShowErrorBox(message);
        QCOMPARE(dialogs.shown.size(), std::size_t{1});
        QCOMPARE(dialogs.shown[0].text, shown);
        QCOMPARE(dialogs.shown[0].title, QString("TAVRO Compare"));
        QCOMPARE(dialogs.shown[0].icon, QMessageBox::Critical);
        QCOMPARE(dialogs.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void exceptionThatEscapesReachesTheErrorDisplay_data() {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QString>("shown");
        QTest::newRow("std::exception") << true << "it broke.";
        // An object that is no std::exception has no message, so the box shows empty text.
        QTest::newRow("any other object") << false << "";
    }
    // From a window handler, and from any other event handling.
    void exceptionThatEscapesReachesTheErrorDisplay() {
        QFETCH(bool, standard);
        QFETCH(QString, shown);
        TScriptedDialogs dialogs;
        // Running twice shows that after an escaped exception the application keeps handling
        // events.
        for (int time = 1; time <= 2; ++time) {  // and the application goes on
            // RunHandler runs a window handler whose exception is turned into an error box.
            RunHandler([standard] {
                if (standard) throw std::runtime_error("it broke");
                throw 42;
            });
            TThrowingObject thrower;
            thrower.standard = standard;
            QEvent event(QEvent::User);
            // The throw ends the event delivery, so sendEvent reports the event as not handled
            // while the box is shown.
            QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);
            // Two boxes for each pass: one from the handler, one from the event.
            QCOMPARE(dialogs.shown.size(), std::size_t(2 * time));
            for (const TShownDialog& box : dialogs.shown) {
                QCOMPARE(box.text, shown);
                QCOMPARE(box.icon, QMessageBox::Critical);
                QCOMPARE(box.title, QString("TAVRO Compare"));
            }
        }
    }

    // Only the execute permission counts: a folder and an executable file are listed, and an .exe
    // name without the permission is not.
    void programsAreListedByExecutePermission_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("listed");
        QTest::newRow("folder") << "folder" << true;
        QTest::newRow("executable file") << "prog" << true;
        QTest::newRow("plain file") << "notes.txt" << false;
        QTest::newRow("file named .exe without permission") << "fake.exe" << false;
    }
    void programsAreListedByExecutePermission() {
        QFETCH(QString, entry);
        QFETCH(bool, listed);
        QTemporaryDir dir;
        MakeEntries(dir);
        QCOMPARE(ListedAsProgram(QFileInfo(dir.filePath(entry))), listed);
    }

    void openDialogOffersOneFilterListingProgramsAndFolders() {
        QTemporaryDir dir;
        MakeEntries(dir);
        QWidget owner;
        TFileDialog* open = MakeOpenDialog(&owner);
        QStringList visible, filters;
        // Runs when the dialog is shown modally: reads its filters, opens the test folder, waits
        // up to 5 s for two rows, lists them and returns 0 to reject.
        TModalAnswerScope look([&](QDialog& d) {
            auto& files = static_cast<QFileDialog&>(d);
            // When the dialog has no filter combo box, filters stays empty and the comparison
            // below fails.
            filters = files.findChild<QComboBox*>("fileTypeCombo") ? ComboItems(files) : QStringList();
            files.setDirectory(dir.path());
            auto* model = files.findChild<QFileSystemModel*>();
            QAbstractProxyModel* shown = files.proxyModel();
            auto root = [&] { return shown->mapFromSource(model->index(dir.path())); };
            if (!QTest::qWaitFor([&] { return shown->rowCount(root()) >= 2; }, 5000)) return 0;
            // The model can still be adding rows after the first two appear.
            QTest::qWait(200);  // let the model finish the folder
            for (int r = 0; r < shown->rowCount(root()); ++r) visible << shown->index(r, 0, root()).data().toString();
            return 0;
        });
        // Rejected by the answer above, so Execute gives false.
        QVERIFY(!open->Execute());
        visible.sort();
        QCOMPARE(visible, QStringList({"folder", "prog"}));
        QCOMPARE(filters, QStringList({"Executable Program"}));
    }

    void saveDialogOffersResultFilesAndCompletesTheExtension() {
        QTemporaryDir dir;
        QWidget owner;
        TFileDialog* save = MakeSaveDialog(&owner);
        QStringList filters;
        QString suffix;
        bool confirmsOverwrite = true;
        TModalAnswerScope answer([&](QDialog& d) {
            auto& files = static_cast<QFileDialog&>(d);
            filters = ComboItems(files);
            suffix = files.defaultSuffix();
            confirmsOverwrite = !files.testOption(QFileDialog::DontConfirmOverwrite);
            // The name is typed without an extension so the default suffix has to complete it.
            files.selectFile(dir.filePath("typed"));
            d.accept();
            return files.result();
        });
        QVERIFY(save->Execute());
        // The dialog adds .txt to the typed name.
        QCOMPARE(save->FileName(), dir.filePath("typed.txt"));
        QCOMPARE(filters, QStringList({"Result File(txt)"}));
        QCOMPARE(suffix, QString("txt"));
        // Overwriting is not confirmed by the dialog.
        QVERIFY(!confirmsOverwrite);
        // Choosing a name writes no file.
        QVERIFY(!QFile::exists(dir.filePath("typed.txt")));
    }

    void tahomaIsMeasuredByItsOutlineCell() {
        const QFont font = WindowFont();
        // The size is set in pixels, 11, whatever fonts are installed.
        QCOMPARE(font.pixelSize(), 11);
        // The height below holds only for the named family, so without it the check is skipped.
        if (QFontInfo(font).family() != "Tahoma") QSKIP("no Tahoma here (Debian: fonts-wine)");
        QCOMPARE(TextHeight(font), 13);
    }

private:
    // Only prog gets the owner's execute permission; the others are plain files holding x.
    static void MakeEntries(const QTemporaryDir& dir) {
        QDir(dir.path()).mkdir("folder");
        for (const char* name : {"prog", "notes.txt", "fake.exe"}) WriteFile(dir.filePath(name), "x");
        QFile(dir.filePath("prog")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Without a filter combo box the list stays empty.
    static QStringList ComboItems(QFileDialog& files) {
        QStringList items;
        if (auto* combo = files.findChild<QComboBox*>("fileTypeCombo"))
            for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }
};

TAVRO_UI_TEST_MAIN(TPartsTest)
#include "parts_test.moc"
