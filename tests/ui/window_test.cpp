// The window at start: its controls, defaults, keyboard and menu.
#include <QAction>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QtTest>

#include "tests/ui/ui_test_support.h"
#include "ui/Main.h"
#include "ui/application.h"
#include "ui/window_layout.h"

using tavro::ui::test::kDesignedHint;
using tavro::ui::test::ScreenLines;
using tavro::ui::test::TScriptedDialogs;

namespace {

// Searches all descendants by object name; gives nullptr when no QWidget has that name.
QWidget* Control(TForm1& form, const QString& name) { return form.findChild<QWidget*>(name); }

// QAbstractButton covers both push buttons and check boxes; any other control, such as the memo,
// yields a null QString.
QString TextOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
    return {};
}

// Twelve names: the order Tab is expected to visit starting from Edit1, also used as the list of
// every focusable control.
const QStringList kTabOrder = {"Edit1",     "Button1", "Edit2",     "Edit3", "Button2", "Button3",
                               "CheckBox1", "Edit4",   "CheckBox2", "Edit5", "Memo1",   "Button4"};

}  // namespace

// init and cleanup give each test function a freshly built, shown and active form.
class TWindowTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The keyboard tests need the window active, otherwise focusWidget can be null and key clicks
    // would not reach the controls.
    void init() {
        form_ = std::make_unique<TForm1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void cleanup() { form_.reset(); }

    // Each row's tag is the control's object name, read back with currentDataTag. Label1's nullptr
    // text becomes a null QString, so its caption is not compared. Captions keep the & mnemonic
    // markers, and "&&" is a literal ampersand.
    void controlsSitWhereDesignedWithTheirDefaults_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        auto row = [](const char* name, const char* parent, const char* cls, QRect r, const char* text) {
            QTest::newRow(name) << QString(parent) << QString(cls) << r << QString::fromUtf8(text);
        };
        row("Label2", "ClientArea", "QLabel", {16, 15, 94, 13}, "Standard Program: ");
        row("Label3", "ClientArea", "QLabel", {16, 43, 108, 13}, "Contestant's Program:");
        row("Label4", "ClientArea", "QLabel", {16, 71, 123, 13}, "Data generated Program:");
        row("Edit1", "ClientArea", "QLineEdit", {144, 12, 321, 21}, "Path...");
        row("Button1", "ClientArea", "QPushButton", {471, 10, 75, 24}, "&Browser");
        row("Edit2", "ClientArea", "QLineEdit", {144, 40, 321, 21}, "Path...");
        row("Edit3", "ClientArea", "QLineEdit", {144, 68, 321, 21}, "Path...");
        row("Button2", "ClientArea", "QPushButton", {471, 39, 75, 24}, "&Browser");
        row("Button3", "ClientArea", "QPushButton", {471, 67, 75, 24}, "&Browser");
        row("GroupBox1", "ClientArea", "QGroupBox", {16, 102, 225, 121}, "Execute && Compare Options");
        row("Label5", "GroupBox1", "QLabel", {30, 23, 77, 13}, "Time Limitation: ");
        row("Label6", "GroupBox1", "QLabel", {179, 23, 17, 13}, "ms.");
        row("Label7", "GroupBox1", "QLabel", {30, 45, 69, 13}, "Repeat Times:");
        row("CheckBox1", "GroupBox1", "QCheckBox", {30, 67, 119, 17}, "Ignore Space");
        row("Edit4", "GroupBox1", "QLineEdit", {113, 20, 60, 21}, "1000");
        row("CheckBox2", "GroupBox1", "QCheckBox", {30, 89, 119, 17}, "Save Result");
        row("Edit5", "GroupBox1", "QLineEdit", {113, 42, 60, 21}, "1");
        row("GroupBox2", "ClientArea", "QGroupBox", {247, 102, 297, 121}, "Compare Result");
        row("Memo1", "GroupBox2", "QPlainTextEdit", {3, 16, 291, 100}, "");
        row("Button4", "ClientArea", "QPushButton", {469, 229, 75, 25}, "Compare!");
        row("Label1", "ClientArea", "QLabel", {16, 234, 282, 13}, nullptr);
    }
    void controlsSitWhereDesignedWithTheirDefaults() {
        QFETCH(QString, parent);
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QWidget* control = Control(*form_, QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(control);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(QString::fromUtf8(control->metaObject()->className()), className);
        // Labels may be wider than designed by up to three pixels: Label2, designed 94 wide,
        // passes at 94 through 97.
        if (className == "QLabel") {
            // A label may grow to its caption, a pixel or two, never into its neighbour.
            QCOMPARE(control->pos(), geometry.topLeft());
            QCOMPARE(control->height(), geometry.height());
            QVERIFY(control->width() >= geometry.width() && control->width() <= geometry.width() + 3);
        } else {
            QCOMPARE(control->geometry(), geometry);
        }
        // The memo's text is the hint, checked line by line in its own test.
        if (className != "QPlainTextEdit" && !text.isNull()) QCOMPARE(TextOf(control), text);
        if (auto* box = qobject_cast<QCheckBox*>(control)) QVERIFY(!box->isChecked());
    }

    // Only siblings are compared, because geometry is in the parent's coordinates; other labels
    // count as neighbours too.
    void labelsOverlapNoControl() {
        for (QLabel* label : form_->findChildren<QLabel*>())
            for (QWidget* other : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (other != label)
                    QVERIFY2(!label->geometry().intersects(other->geometry()),
                             qPrintable(label->objectName() + " overlaps " + other->objectName()));
    }

    void legalNoticeIsOneLine() {
        QVERIFY(form_->Label1->text().contains("MIT License"));
        QVERIFY(!form_->Label1->text().contains('\n'));
    }

    // Captions may not be cut off at the designed sizes.
    void everyCaptionFitsItsControl() {
        const QFontMetrics metrics(form_->font());
        for (QLabel* label : form_->findChildren<QLabel*>()) {
            // Trimmed so the trailing space of "Standard Program: " is not counted.
            const int glyphs = metrics.horizontalAdvance(label->text().trimmed());
            QVERIFY2(glyphs <= label->width(),
                     qPrintable(QString("%1: %2 > %3").arg(label->objectName()).arg(glyphs).arg(label->width())));
            QVERIFY2(metrics.height() <= label->height(), qPrintable(label->objectName()));
        }
        for (QPushButton* button : form_->findChildren<QPushButton*>()) {
            // The & marker is not drawn, so "&Browser" is measured as "Browser" and must leave
            // eight pixels to spare.
            const int text = metrics.horizontalAdvance(QString(button->text()).remove('&'));
            QVERIFY2(text + 8 <= button->width(), qPrintable(button->objectName()));
        }
        for (QCheckBox* box : form_->findChildren<QCheckBox*>()) {
            const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                                  box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
            QVERIFY2(indicator + metrics.horizontalAdvance(box->text()) <= box->width(), qPrintable(box->objectName()));
        }
        for (QGroupBox* group : form_->findChildren<QGroupBox*>()) {
            // "&&" is drawn as one ampersand, and the title must leave sixteen pixels of frame.
            const int title = metrics.horizontalAdvance(QString(group->title()).replace("&&", "&"));
            QVERIFY2(title + 16 <= group->width(), qPrintable(group->objectName()));
        }
    }

    // 568 by 257 is the client area below the menu bar; equal minimum and maximum sizes make the
    // window fixed in size.
    void windowHasItsCaptionFixedSizeAndFrame() {
        QCOMPARE(form_->windowTitle(), QString("TAVRO Compare 1.0"));
        QCOMPARE(form_->centralWidget()->size(), QSize(568, 257));
        QCOMPARE(form_->centralWidget()->y(), form_->menuBar()->height());
        QCOMPARE(form_->minimumSize(), form_->maximumSize());
        QCOMPARE(form_->height(), 257 + form_->menuBar()->height());
        const Qt::WindowFlags flags = form_->windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
    }

    void windowIconIs128PixelsWithAlpha() {
        const QImage icon(":/icons/tavro-compare.png");
        QCOMPARE(icon.size(), QSize(128, 128));
        QVERIFY(icon.hasAlphaChannel());
        QVERIFY(!form_->windowIcon().isNull());
        QVERIFY(form_->windowIcon().availableSizes().contains(QSize(128, 128)));
    }

    void windowFontIsTahomaElevenPixels() {
        QCOMPARE(form_->font().pixelSize(), 11);
        QCOMPARE(form_->font().family(), QString("Tahoma"));
        for (QWidget* control : form_->centralWidget()->findChildren<QWidget*>())
            QCOMPARE(control->font(), form_->font());
        // With Wine's Tahoma installed the layout needs no scaling.
        if (QFontInfo(form_->font()).family() == "Tahoma") QCOMPARE(tavro::ui::TextHeight(form_->font()), 13);
    }

    // Typing into the read-only memo must leave the seven hint lines unchanged.
    void memoShowsTheHintReadOnlyWithScrollBarAndWrap() {
        QCOMPARE(ScreenLines(*form_->Memo1), kDesignedHint);
        QVERIFY(form_->Memo1->isReadOnly());
        QCOMPARE(form_->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(form_->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QTest::keyClicks(form_->Memo1, "typed");
        QCOMPARE(ScreenLines(*form_->Memo1), kDesignedHint);
    }

    // File and Help as designed; the Run menu and "Reset to Defaults" come on top.
    void menuHoldsExitAndAbout() {
        // Exactly three top-level menus, with Run after File and Help.
        QCOMPARE(form_->MainMenu1->actions().size(), 3);
        QCOMPARE(form_->MainMenu1->actions().at(0), form_->File1->menuAction());
        QCOMPARE(form_->MainMenu1->actions().at(1), form_->About1->menuAction());
        QCOMPARE(form_->MainMenu1->actions().at(2), form_->Run1->menuAction());
        QCOMPARE(form_->File1->title(), QString("&File"));
        QCOMPARE(form_->Exit1->text(), QString("E&xit"));
        QCOMPARE(form_->About1->title(), QString("&Help"));
        QCOMPARE(form_->About2->text(), QString("&About"));
        QVERIFY(form_->Exit1->shortcut().isEmpty());
        QVERIFY(form_->About2->shortcut().isEmpty());
        // ResetToDefaults1 comes before Exit1 in the File menu.
        QCOMPARE(form_->File1->actions(), (QList<QAction*>{form_->ResetToDefaults1, form_->Exit1}));
        QCOMPARE(form_->About1->actions(), QList<QAction*>{form_->About2});
    }

    void fieldsCarryNamesForScreenReaders() {
        const std::pair<QWidget*, const char*> fields[] = {
            {form_->Edit1, "Standard Program"},       {form_->Edit2, "Contestant's Program"},
            {form_->Edit3, "Data generated Program"}, {form_->Edit4, "Time Limitation"},
            {form_->Edit5, "Repeat Times"},           {form_->Memo1, "Compare Result"}};
        // Each field must have the same name as its label, without the colon.
        for (auto [field, name] : fields) QCOMPARE(field->accessibleName(), QString(name));
    }

    void focusStartsInEdit1() { QCOMPARE(QApplication::focusWidget(), form_->Edit1); }

    // The focus is recorded before each of twelve Tab presses, so a thirteenth position would wrap
    // back to Edit1.
    void tabVisitsTheControlsInDesignedOrder() {
        QStringList forward;
        for (int i = 0; i < kTabOrder.size(); ++i) {
            forward << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(forward, kTabOrder);
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);  // round again
        QStringList backward;
        // Prepending keeps the list in forward order: the first Backtab from Edit1 lands on
        // Button4, the twelfth on Edit1, which ends up first.
        for (int i = 0; i < kTabOrder.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward.prepend(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(backward, kTabOrder);
    }

    // Every way to the accelerator B clicks Button1, however often it is used.
    void acceleratorBAlwaysReachesButton1_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("withAlt");
        for (const char* focus : {"Edit1", "Edit3", "Button1", "Button2", "Button3", "CheckBox1", "Memo1", "Button4"})
            QTest::newRow(qPrintable(QString("Alt+B from %1").arg(focus))) << QString(focus) << true;
        for (const char* focus : {"Button1", "Button2", "Button3", "CheckBox1", "CheckBox2", "Button4"})
            QTest::newRow(qPrintable(QString("B alone on %1").arg(focus))) << QString(focus) << false;
    }
    void acceleratorBAlwaysReachesButton1() {
        QFETCH(QString, focus);
        QFETCH(bool, withAlt);
        TScriptedDialogs dialogs;
        QTemporaryDir dir;
        // Three presses per row, each queuing a different name, prove the accelerator keeps
        // working after a dialog has closed.
        for (int press = 1; press <= 3; ++press) {
            const QString chosen = dir.filePath(QString("chosen%1").arg(press));
            dialogs.Add(chosen);
            QWidget* start = Control(*form_, focus);
            start->setFocus();
            QTest::keyClick(start, Qt::Key_B, withAlt ? Qt::AltModifier : Qt::NoModifier);
            // QTRY waits because the dialog may open after keyClick returns; an exact count of
            // press also catches a double opening.
            QTRY_COMPARE(dialogs.FileDialogsShown(), press);
            QTRY_COMPARE(form_->Edit1->text(), chosen);
            // Edit2 and Edit3 unchanged shows that Button2 and Button3 did not fire.
            QCOMPARE(form_->Edit2->text(), QString("Path..."));
            QCOMPARE(form_->Edit3->text(), QString("Path..."));
        }
    }

    void letterBInAnEditBoxIsTyped() {
        TScriptedDialogs dialogs;
        form_->Edit2->setFocus();
        // end(false) moves the cursor to the end without selecting, so the b appends: "Path..."
        // becomes "Path...b".
        form_->Edit2->end(false);
        QTest::keyClick(form_->Edit2, Qt::Key_B);
        // Gives a wrongly opened file dialog time to appear before the count is checked.
        QTest::qWait(200);
        QCOMPARE(form_->Edit2->text(), QString("Path...b"));
        QCOMPARE(dialogs.FileDialogsShown(), 0);
    }

    void groupBoxCaptionHasNoAccelerator() {
        // "&&" marks a literal ampersand, not a mnemonic, so none of these captions has an
        // accelerator.
        QVERIFY(QKeySequence::mnemonic(form_->GroupBox1->title()).isEmpty());
        QVERIFY(QKeySequence::mnemonic(form_->CheckBox2->text()).isEmpty());
        QVERIFY(QKeySequence::mnemonic(form_->Button4->text()).isEmpty());
    }

    // Return, Enter and Escape are sent to each of the twelve controls: none may open a dialog,
    // start a run, close the window, toggle a check box or change the memo.
    void enterAndEscapePressNothing() {
        TScriptedDialogs dialogs;
        const QStringList before = ScreenLines(*form_->Memo1);
        for (const QString& name : kTabOrder) {
            QWidget* control = Control(*form_, name);
            control->setFocus();
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(control, key);
        }
        QTest::qWait(300);  // an animated click would have landed by now
        QVERIFY(dialogs.shown.empty());
        QCOMPARE(ScreenLines(*form_->Memo1), before);
        QVERIFY(!form_->RunIsGoing());
        QVERIFY(form_->isVisible());
        QVERIFY(!form_->CheckBox1->isChecked());
        QVERIFY(!form_->CheckBox2->isChecked());
    }

    void aboutShowsFourLinesAndChangesNothing() {
        TScriptedDialogs dialogs;
        // The scripted dialogs answer the message box with Ok, so trigger returns with the box
        // already recorded.
        form_->About2->trigger();
        QCOMPARE(dialogs.shown.size(), std::size_t{1});
        const auto& box = dialogs.shown.front();
        QCOMPARE(box.title, QString("About TAVRO Compare 1.0"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        const QStringList lines = box.text.split('\n');
        // The text must be exactly four non-empty lines, starting with the window title.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.front(), QString("TAVRO Compare 1.0"));
        for (const QString& line : lines) QVERIFY(!line.isEmpty());
        QVERIFY(form_->isVisible());
        QCOMPARE(form_->Edit1->text(), QString("Path..."));
    }

    void exitClosesTheWindowWithoutAsking() {
        TScriptedDialogs dialogs;
        // Exit must hide the window at once; any confirmation dialog would have been recorded in
        // shown.
        form_->Exit1->trigger();
        QVERIFY(!form_->isVisible());
        QVERIFY(dialogs.shown.empty());
    }

private:
    // Reset in cleanup so no form outlives its test function.
    std::unique_ptr<TForm1> form_;
};

// The macro points XDG_CONFIG_HOME at a temporary folder, so settings saved by one run do not
// reach later runs.
TAVRO_UI_TEST_MAIN(TWindowTest)
#include "window_test.moc"
