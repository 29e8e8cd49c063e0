/*
 * An event filter parented to the watched window calls its function on each close event, then lets
 * the event go on unchanged.
 */
#include "ui/close_watcher.h"

#include <QEvent>
#include <QWidget>

namespace tavro::ui {

TCloseWatcher::TCloseWatcher(QWidget& window, std::function<void()> onClose)
    : QObject(&window), window_(window), onClose_(std::move(onClose)) {
    window_.installEventFilter(this);
}

bool TCloseWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Close) onClose_();
    return QObject::eventFilter(watched, event);
}

}  // namespace tavro::ui
