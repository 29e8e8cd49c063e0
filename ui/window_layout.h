// The window's look that a form description cannot carry: its font, the
// scaling of the designed layout to that font, a fixed client area and a
// title bar without maximise.
#pragma once

#include <QFont>
#include <QSize>

class QMainWindow;
class QWidget;

namespace tavro::ui {

// The layout is designed for a font whose text height is 13 pixels.
inline constexpr int kDesignedTextHeight = 13;
inline const QSize kDesignedClientSize{568, 257};

// "Tahoma", 11 pixels; Wine's copy where the system has none, else the
// nearest font.
QFont WindowFont();

// The text height the layout was designed against: the font's cell (ascent
// plus descent) from its outline metrics, which a font's embedded bitmaps may
// understate.
int TextHeight(const QFont& font);

// Gives `window` its font, scales the designed layout of `clientArea` by the
// text height over 13 where that is not 13, widens a label that its caption
// would overflow, and fixes the window's size to the client area below its
// menu bar.
void FitWindowToDesign(QMainWindow& window, QWidget& clientArea);

}  // namespace tavro::ui
