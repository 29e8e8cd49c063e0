// The "&About" box.
#pragma once

#include <QString>

class QWidget;

namespace tavro::ui {

inline constexpr const char* kAboutCaption = "About TAVRO Compare 1.0";

// Four lines: name and version, credit, a two-line legal notice.
QString AboutText();

// Information icon, one OK button, modal to `owner`.
void ShowAboutBox(QWidget* owner);

}  // namespace tavro::ui
