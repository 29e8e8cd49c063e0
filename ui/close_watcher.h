// Runs a function whenever a window is asked to close, by any means.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace tavro::ui {

class TCloseWatcher final : public QObject {
public:
    // Owned by `window`.
    TCloseWatcher(QWidget& window, std::function<void()> onClose);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::function<void()> onClose_;
};

}  // namespace tavro::ui
