#include "ui/run_controller.h"

#include <QEvent>
#include <QWidget>
#include <utility>

#include "ui/error_display.h"

namespace tavro::ui {

namespace {
// Often enough to look live, seldom enough to cost a fast run nothing.
constexpr int kFlushIntervalMs = 50;
}  // namespace

TRunController::TRunController(const TResultPath& resultPath, QPlainTextEdit& memo, QWidget& window)
    : resultPath_(resultPath), window_(window), memo_(memo) {
    flushTimer_.setInterval(kFlushIntervalMs);
    connect(&flushTimer_, &QTimer::timeout, this, &TRunController::ShowPending);
    window_.installEventFilter(this);
}

TRunController::~TRunController() {
    window_.removeEventFilter(this);
    if (!IsRunning()) return;
    comparison_->RequestStop();
    worker_.join();
}

void TRunController::Start(const TFixedRunSource& fields) {
    if (IsRunning()) return;
    // On this thread, so that a refused run's error leaves the handler that
    // pressed "Compare!" before anything was touched.
    auto comparison = std::make_unique<TComparison>(resultPath_);
    TFixedRunSource checked = fields;
    comparison->Prepare(checked);
    queue_.Take();
    warnings_.clear();
    comparison_ = std::move(comparison);
    worker_ = std::thread(&TRunController::RunOnWorker, this, fields);
    flushTimer_.start();
    Q_EMIT RunningChanged(true);
}

void TRunController::RunOnWorker(TFixedRunSource fields) {
    try {
        comparison_->RunComparison(fields, queue_);
    } catch (const std::exception& e) {
        queue_.Warning(e.what());
    }
    QMetaObject::invokeMethod(this, &TRunController::Finish, Qt::QueuedConnection);
}

void TRunController::ShowPending() {
    TReportBatch batch = queue_.Take();
    memo_.Apply(batch);
    warnings_.insert(warnings_.end(), batch.warnings.begin(), batch.warnings.end());
}

void TRunController::Finish() {
    if (!IsRunning()) return;  // StopAndWait got there first
    worker_.join();
    flushTimer_.stop();
    ShowPending();
    Q_EMIT RunningChanged(false);
    for (const std::string& warning : std::exchange(warnings_, {}))
        ShowWarningBox(&window_, QString::fromStdString(warning));
}

void TRunController::Stop() {
    if (IsRunning()) comparison_->RequestStop();
}

void TRunController::StopAndWait() {
    Stop();
    Finish();
}

bool TRunController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Close) StopAndWait();
    return QObject::eventFilter(watched, event);
}

}  // namespace tavro::ui
