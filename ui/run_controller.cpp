#include "ui/run_controller.h"

#include "app/source_fields.h"

#include <QEvent>
#include <QWidget>

#include "ui/error_display.h"

namespace tavro::ui {

namespace {
// Often enough to look live, seldom enough to cost a fast run nothing.
constexpr int kFlushIntervalMs = 50;
}  // namespace

TRunController::TRunController(QPlainTextEdit& memo, QWidget& window) : window_(window), memo_(memo), run_(memo_) {
    flushTimer_.setInterval(kFlushIntervalMs);
    connect(&flushTimer_, &QTimer::timeout, this, &TRunController::Poll);
    // From the worker thread, which run_ joins before this object goes.
    run_.SetWakeUp([this] { QMetaObject::invokeMethod(this, &TRunController::Poll, Qt::QueuedConnection); });
    // Fields naming source files are built first, as tavro builds them.
    run_.SetCommandPreparer(app::BuildSourceFields);
    window_.installEventFilter(this);
}

TRunController::~TRunController() { window_.removeEventFilter(this); }

void TRunController::Start(const app::TWindowState& state) {
    if (IsRunning()) return;
    run_.Start(state);
    flushTimer_.start();
    Q_EMIT RunningChanged(true);
    Q_EMIT Progressed();
}

void TRunController::Poll() {
    if (!IsRunning()) return;
    const bool ended = run_.Poll();
    Q_EMIT Progressed();
    if (ended) Finish();
}

void TRunController::Finish() {
    flushTimer_.stop();
    Q_EMIT RunningChanged(false);
    for (const std::string& warning : run_.TakeWarnings()) ShowWarningBox(&window_, QString::fromStdString(warning));
    Q_EMIT Ended();
}

void TRunController::Stop() { run_.Stop(); }

void TRunController::StopAndWait() {
    if (!IsRunning()) return;
    run_.StopAndWait();
    Q_EMIT Progressed();
    Finish();
}

bool TRunController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Close) StopAndWait();
    return QObject::eventFilter(watched, event);
}

}  // namespace tavro::ui
