// The window model's run bound to Qt: a timer and the worker's wake-up take
// the report over in batches, closing the window stops the run first, and
// what a run leaves (warnings) is told once it has ended.
#pragma once

#include <QObject>
#include <QTimer>

#include "app/window_run.h"
#include "ui/memo_report.h"

class QPlainTextEdit;
class QWidget;

namespace tavro::ui {

class TRunController final : public QObject {
    Q_OBJECT

public:
    // Closing `window` during a run stops the run first.
    TRunController(QPlainTextEdit& memo, QWidget& window);
    ~TRunController() override;

    // Starts a run; throws, starting nothing, what the model's Start throws.
    void Start(const app::TWindowState& state);
    void Stop();
    // Stops and waits until the run has ended.
    void StopAndWait();
    bool IsRunning() const { return run_.IsRunning(); }
    app::TWindowRun& Run() { return run_; }

Q_SIGNALS:
    void RunningChanged(bool running);
    // New lines or rounds arrived (and at the end).
    void Progressed();
    // After RunningChanged(false) and the warnings.
    void Ended();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Poll();
    void Finish();

    QWidget& window_;
    TMemoReport memo_;
    app::TWindowRun run_;
    QTimer flushTimer_;
};

}  // namespace tavro::ui
