// The Report window: the current run's report (bounded, every failing round's
// block kept), a progress line while it goes and a summary line after it, and
// the failing rounds as a list; choosing one shows its block and, when its
// files were kept, its input and both outputs; and, once a run has shrunk its
// failing input or found its slowest one, what it found.
#pragma once

#include <QAbstractListModel>
#include <QWidget>
#include <cstdint>

#include "app/window_run.h"

class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;

namespace tavro::ui {

// The report's rows for a list view.
class TReportRows final : public QAbstractListModel {
public:
    explicit TReportRows(const app::TBoundedReport& report, QObject* parent = nullptr)
        : QAbstractListModel(parent), report_(report) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Tells the view what changed: new rows at the end, or a new report.
    void Refresh();

private:
    const app::TBoundedReport& report_;
    int shownRows_ = 0;
    std::uint64_t shownGeneration_ = 0, shownDropped_ = 0;
    std::size_t shownFrozen_ = 0;
    bool shownGapRow_ = false;
    // While dropped rows are being removed the view still asks by the rows
    // it had: the report has already moved the later ones up by this many.
    int removing_ = 0;
};

class TReportWindow final : public QWidget {
    Q_OBJECT

public:
    explicit TReportWindow(const app::TWindowRun& run, QWidget* parent = nullptr);

    // After new lines or rounds, and at the end of a run.
    void Refresh();

    QLineEdit* StatusLine;  // read-only: it can be selected and copied
    // What the run found after its rounds (the shrunk or slowest input); shown only then.
    QPlainTextEdit* Findings;
    QListView* Report;
    QLineEdit* FindField;
    QListWidget* FailingRounds;
    QPlainTextEdit* Details;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowFailingRound(int index);
    void FindNext();
    void CopySelection();

    const app::TWindowRun& run_;
    TReportRows* rows_;
};

inline constexpr const char* kReportWindowTitle = "TAVRO Compare Report";

}  // namespace tavro::ui
