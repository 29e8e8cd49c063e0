// One comparison run at a time, on a worker thread, so that the window keeps
// painting and can stop it. Report lines reach Memo1 in batches; a result
// file that could not be opened is told once the run has ended.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/comparison_run.h"
#include "ui/memo_report.h"
#include "ui/report_queue.h"

class QPlainTextEdit;
class QWidget;

namespace tavro::ui {

class TRunController final : public QObject {
    Q_OBJECT

public:
    // Closing `window` during a run stops the run first.
    TRunController(const TResultPath& resultPath, QPlainTextEdit& memo, QWidget& window);
    ~TRunController() override;

    // Starts a run of `fields`. A repeat count or time limit that is no
    // integer throws EConvertError from here, and a run that cannot start
    // (its scratch folder in use) TRunError; neither starts anything.
    void Start(const TFixedRunSource& fields);
    // Kills the running program and ends the run as at its end; the window
    // hears of it through RunningChanged.
    void Stop();
    // Stops and waits until the run has ended.
    void StopAndWait();
    bool IsRunning() const { return worker_.joinable(); }

Q_SIGNALS:
    void RunningChanged(bool running);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunOnWorker(TFixedRunSource fields);
    void ShowPending();
    void Finish();

    const TResultPath& resultPath_;
    QWidget& window_;
    TMemoReport memo_;
    TReportQueue queue_;
    QTimer flushTimer_;
    std::unique_ptr<TComparison> comparison_;
    std::vector<std::string> warnings_;
    std::thread worker_;
};

}  // namespace tavro::ui
