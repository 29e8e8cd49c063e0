// What a running comparison does to the window: the fields, check boxes,
// browse buttons and menu commands are off, and "Compare!" reads "Stop".
#pragma once

#include <QList>

class QAction;
class QPushButton;
class QWidget;

namespace tavro::ui {

class TBusyControls {
public:
    TBusyControls(QList<QWidget*> inputs, QList<QAction*> commands, QPushButton& compare)
        : inputs_(std::move(inputs)), commands_(std::move(commands)), compare_(compare) {}

    void SetRunning(bool running);

private:
    QList<QWidget*> inputs_;
    QList<QAction*> commands_;
    QPushButton& compare_;
};

inline constexpr const char* kCompareCaption = "Compare!";
inline constexpr const char* kStopCaption = "Stop";

}  // namespace tavro::ui
