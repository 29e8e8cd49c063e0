/*
 * Shows a bounded report in a list view through TReportRows, with a status line, a findings box
 * and the failing rounds around it. The model keeps its own snapshot of the report's row count,
 * generation, dropped count and frozen rows. Each Refresh compares that snapshot with the report
 * and tells the view about appended rows, rows dropped just after the gap row, or a whole new
 * report. Choosing a failing round selects its report row and fills Details.
 */
#include "ui/report_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

namespace tavro::ui {

// Counts the rows the view has been told of, not the report's current count, so no row is visible
// before its insert is announced; a valid parent has no children in a flat list.
int TReportRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

QVariant TReportRows::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shownRows_) return {};
    int row = index.row();
    const int gapRow = static_cast<int>(shownFrozen_);
    // The gap row follows the frozen rows. Example: with 3 frozen rows and removing_ 2, view rows
    // 4 and 5 are leaving and read empty, and view row 6 reads report row 4.
    if (removing_ > 0 && row > gapRow) {
        if (row <= gapRow + removing_) return {};  // already gone from the report
        row -= removing_;
    }
    return QString::fromStdString(report_.Row(static_cast<std::size_t>(row)));
}

void TReportRows::Refresh() {
    const int rows = static_cast<int>(report_.RowCount());
    const bool sameReport = report_.Generation() == shownGeneration_;
    // Rows that come at the end, and dropped ones that leave from just after
    // the row counting them, are told as such: the view keeps its selection
    // and place. Anything else starts the view afresh.
    if (sameReport && report_.Dropped() == shownDropped_ && rows >= shownRows_) {
        // Kept lines that left the last lines keep their rows.
        shownFrozen_ = report_.FrozenRows();
        shownGapRow_ = report_.HasGapRow();
        // Example: 10 rows shown and 13 in the report inserts rows 10 to 12; equal counts need no
        // signal.
        if (rows == shownRows_) return;
        beginInsertRows({}, shownRows_, rows - 1);
        shownRows_ = rows;
        endInsertRows();
        return;
    }
    const auto dropped = static_cast<int>(report_.Dropped() - shownDropped_);
    // Removal is told only when the gap row was shown, the frozen rows are unchanged and every
    // newly dropped line lay after the gap row. Example: 3 frozen, 20 shown, 5 newly dropped and
    // 18 now in the report removes rows 4 to 8, leaving 15, then inserts rows 15 to 17.
    if (sameReport && shownGapRow_ && report_.FrozenRows() == shownFrozen_ && dropped > 0 &&
        dropped <= shownRows_ - static_cast<int>(shownFrozen_) - 1 && rows >= shownRows_ - dropped) {
        const int gapRow = static_cast<int>(shownFrozen_);
        // Set before beginRemoveRows and cleared only after shownRows_ shrinks, because the view
        // may read rows between the two calls while the report has already moved them.
        removing_ = dropped;
        beginRemoveRows({}, gapRow + 1, gapRow + dropped);
        shownRows_ -= dropped;
        shownDropped_ = report_.Dropped();
        removing_ = 0;
        endRemoveRows();
        // The gap row's own text counts the dropped lines, so it is repainted.
        Q_EMIT dataChanged(index(gapRow), index(gapRow));
        if (rows > shownRows_) {
            beginInsertRows({}, shownRows_, rows - 1);
            shownRows_ = rows;
            endInsertRows();
        }
        return;
    }
    // Any other change, such as a new generation or fewer rows than shown, resets the view, which
    // loses its selection and place.
    beginResetModel();
    shownRows_ = rows;
    shownGeneration_ = report_.Generation();
    shownDropped_ = report_.Dropped();
    shownFrozen_ = report_.FrozenRows();
    shownGapRow_ = report_.HasGapRow();
    endResetModel();
}

namespace {

QLabel* Caption(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

}  // namespace

// The model is parented to the window, so it lives as long as the view that shows it.
TReportWindow::TReportWindow(const app::TWindowRun& run, QWidget* parent)
    : QWidget(parent, Qt::Window), run_(run), rows_(new TReportRows(run.Report(), this)) {
    setObjectName(QStringLiteral("ReportWindow"));
    setWindowTitle(QString::fromUtf8(kReportWindowTitle));
    resize(860, 560);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    StatusLine = new QLineEdit(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setReadOnly(true);
    StatusLine->setFrame(false);
    StatusLine->setAccessibleName(QStringLiteral("Run status"));

    Findings = new QPlainTextEdit(this);
    Findings->setObjectName(QStringLiteral("Findings"));
    Findings->setAccessibleName(QStringLiteral("Found after the rounds"));
    Findings->setReadOnly(true);
    Findings->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Findings->setLineWrapMode(QPlainTextEdit::NoWrap);
    Findings->setFont(fixed);
    // Findings grow to at most eight text lines and stay hidden until Refresh has something to
    // show.
    Findings->setMaximumHeight(Findings->fontMetrics().lineSpacing() * 8);
    Findings->hide();

    Report = new QListView(this);
    Report->setObjectName(QStringLiteral("Report"));
    Report->setAccessibleName(QStringLiteral("Report"));
    Report->setModel(rows_);
    // Uniform item sizes let the view skip measuring each row, which matters for a long report.
    Report->setUniformItemSizes(true);
    Report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Report->setFont(fixed);
    Report->installEventFilter(this);

    FindField = new QLineEdit(this);
    FindField->setObjectName(QStringLiteral("FindField"));
    FindField->setAccessibleName(QStringLiteral("Find"));
    FindField->setPlaceholderText(QStringLiteral("Find in the report (Enter: next)"));
    FindField->setClearButtonEnabled(true);
    // Hidden until the Find shortcut shows it; Enter in it looks for the next match.
    FindField->hide();
    connect(FindField, &QLineEdit::returnPressed, this, &TReportWindow::FindNext);

    FailingRounds = new QListWidget(this);
    FailingRounds->setObjectName(QStringLiteral("FailingRounds"));
    FailingRounds->setAccessibleName(QStringLiteral("Failing rounds"));
    connect(FailingRounds, &QListWidget::currentRowChanged, this, &TReportWindow::ShowFailingRound);

    Details = new QPlainTextEdit(this);
    Details->setObjectName(QStringLiteral("Details"));
    Details->setAccessibleName(QStringLiteral("Failing round"));
    Details->setReadOnly(true);
    Details->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Details->setLineWrapMode(QPlainTextEdit::NoWrap);
    Details->setFont(fixed);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(Report);
    leftLayout->addWidget(FindField);
    auto* right = new QSplitter(Qt::Vertical, this);
    auto* list = new QWidget(right);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(Caption("Failing rounds:", list));
    listLayout->addWidget(FailingRounds);
    right->addWidget(list);
    right->addWidget(Details);
    // With these factors the failing-round list takes a quarter of the right side's height, and
    // the report takes three fifths of the width.
    right->setStretchFactor(0, 1);
    right->setStretchFactor(1, 3);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StatusLine);
    layout->addWidget(Findings);
    layout->addWidget(split, 1);

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        FindField->show();
        FindField->setFocus();
        FindField->selectAll();
    });
    auto* next = new QShortcut(QKeySequence::FindNext, this);
    connect(next, &QShortcut::activated, this, &TReportWindow::FindNext);
    Refresh();
    Report->setFocus();
}

void TReportWindow::Refresh() {
    QScrollBar* bar = Report->verticalScrollBar();
    // Read before the model changes. A view at the bottom, an empty one included, keeps following
    // new rows, while one scrolled up stays put.
    const bool following = bar->value() == bar->maximum();
    rows_->Refresh();
    if (following) Report->scrollToBottom();
    StatusLine->setText(QString::fromStdString(run_.StatusLine()));
    QStringList found;
    for (const std::string& line : run_.Findings()) found << QString::fromStdString(line);
    const QString text = found.join(QLatin1Char('\n'));
    // Setting the text only when it differs keeps the user's selection in the findings across
    // refreshes.
    if (Findings->toPlainText() != text) Findings->setPlainText(text);
    Findings->setVisible(!found.isEmpty());
    const auto& failing = run_.FailingRounds();
    // More items than failing rounds is taken to mean the rounds were replaced, so the list and
    // Details start over; otherwise only new rounds are appended. Example: 3 items and 5 rounds
    // adds items 3 and 4.
    if (static_cast<std::size_t>(FailingRounds->count()) > failing.size()) {
        FailingRounds->clear();
        Details->clear();
    }
    for (std::size_t i = static_cast<std::size_t>(FailingRounds->count()); i < failing.size(); ++i)
        FailingRounds->addItem(QString::fromStdString(failing[i].ListText()));
}

void TReportWindow::ShowFailingRound(int index) {
    const auto& failing = run_.FailingRounds();
    // The list reports -1 when it loses its current row, as on clear, and that lands here.
    if (index < 0 || static_cast<std::size_t>(index) >= failing.size()) return;
    const app::TFailingRound& chosen = failing[static_cast<std::size_t>(index)];
    const std::uint32_t round = chosen.result.round;
    // A round whose row has left the report only fills Details.
    if (auto row = run_.Report().RowOfRound(round)) {
        const QModelIndex at = rows_->index(static_cast<int>(*row));
        Report->setCurrentIndex(at);
        Report->scrollTo(at, QAbstractItemView::PositionAtTop);
    }
    Details->setPlainText(QString::fromStdString(app::RoundDetails(chosen, run_.Report().BlockOf(round))));
}

void TReportWindow::FindNext() {
    const QString needle = FindField->text();
    const int rows = rows_->rowCount();
    if (needle.isEmpty() || rows == 0) return;
    // The search starts just after the current row and wraps, so the current row is checked last.
    // Example: with 10 rows and row 7 current, it checks 8, 9, 0 and on to 7. Case is ignored.
    const int start = Report->currentIndex().isValid() ? Report->currentIndex().row() + 1 : 0;
    for (int i = 0; i < rows; ++i) {
        const QModelIndex at = rows_->index((start + i) % rows);
        if (at.data().toString().contains(needle, Qt::CaseInsensitive)) {
            Report->setCurrentIndex(at);
            Report->scrollTo(at);
            return;
        }
    }
}

void TReportWindow::CopySelection() {
    QModelIndexList chosen = Report->selectionModel()->selectedIndexes();
    if (chosen.isEmpty() && Report->currentIndex().isValid()) chosen << Report->currentIndex();
    // selectedIndexes follows selection order, so the rows are sorted to copy them top to bottom.
    std::sort(chosen.begin(), chosen.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& at : chosen) lines << at.data().toString();
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

bool TReportWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Report && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            CopySelection();
            // Consumed so the view's own copy handling does not run as well.
            return true;
        }
        if (key->matches(QKeySequence::MoveToStartOfDocument) || key->matches(QKeySequence::MoveToEndOfDocument)) {
            const bool start = key->matches(QKeySequence::MoveToStartOfDocument);
            if (rows_->rowCount() == 0) return true;
            const QModelIndex at = rows_->index(start ? 0 : rows_->rowCount() - 1);
            Report->setCurrentIndex(at);
            Report->scrollTo(at);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tavro::ui
