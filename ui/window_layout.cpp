#include "ui/window_layout.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QRawFont>
#include <QtEndian>
#include <cmath>

namespace tavro::ui {

namespace {
constexpr const char* kFamily = "Tahoma";
constexpr int kPixelSize = 11;
// Debian's fonts-wine puts one where fontconfig does not look.
constexpr const char* kTahomaFiles[] = {"/usr/share/wine/fonts/tahoma.ttf"};

void LoadTahomaIfMissing() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    if (QFontDatabase::families().contains(QString::fromUtf8(kFamily))) return;
    for (const char* file : kTahomaFiles)
        if (QFontDatabase::addApplicationFont(QString::fromUtf8(file)) >= 0) return;
}

// usWinAscent and usWinDescent of the OS/2 table: the cell a Windows text
// height is measured by.
int OutlineCellHeight(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() < 78 || raw.unitsPerEm() <= 0) return 0;
    const double scale = raw.pixelSize() / raw.unitsPerEm();
    const auto ascent = qFromBigEndian<quint16>(os2.constData() + 74);
    const auto descent = qFromBigEndian<quint16>(os2.constData() + 76);
    return static_cast<int>(std::lround(ascent * scale) + std::lround(descent * scale));
}

QRect Scaled(const QRect& r, double factor) {
    auto s = [factor](int v) { return static_cast<int>(std::lround(v * factor)); };
    return QRect(s(r.x()), s(r.y()), s(r.width()), s(r.height()));
}

void ScaleChildren(QWidget& parent, double factor) {
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->setGeometry(Scaled(child->geometry(), factor));
        ScaleChildren(*child, factor);
    }
}
// Labels size themselves to their captions, as the designed ones did: this
// font's Tahoma runs a pixel or two wider than the one the layout was drawn
// with. Trailing spaces show nothing and may stay outside.
void WidenLabelsToTheirCaptions(QWidget& clientArea) {
    for (QLabel* label : clientArea.findChildren<QLabel*>()) {
        const int needed = label->fontMetrics().horizontalAdvance(label->text().trimmed());
        if (needed > label->width()) label->resize(needed, label->height());
    }
}
}  // namespace

QFont WindowFont() {
    LoadTahomaIfMissing();
    QFont font(QString::fromUtf8(kFamily));
    font.setPixelSize(kPixelSize);
    return font;
}

int TextHeight(const QFont& font) {
    const int cell = OutlineCellHeight(font);
    return cell > 0 ? cell : QFontMetrics(font).height();
}

void FitWindowToDesign(QMainWindow& window, QWidget& clientArea) {
    window.setFont(WindowFont());
    const int height = TextHeight(window.font());
    QSize client = kDesignedClientSize;
    if (height != kDesignedTextHeight) {
        const double factor = static_cast<double>(height) / kDesignedTextHeight;
        ScaleChildren(clientArea, factor);
        client = QSize(static_cast<int>(std::lround(client.width() * factor)),
                       static_cast<int>(std::lround(client.height() * factor)));
    }
    WidenLabelsToTheirCaptions(clientArea);
    clientArea.setFixedSize(client);
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const int menuHeight = window.menuBar() ? window.menuBar()->sizeHint().height() : 0;
    window.setFixedSize(client.width(), client.height() + menuHeight);
}

}  // namespace tavro::ui
