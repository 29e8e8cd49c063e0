/*
 * Maps each Alt accelerator to the first button created with it, clears the shortcut of later
 * duplicates, and filters key presses on every button so that a bare letter or digit typed on a
 * focused button clicks the mapped button, when that one is enabled and visible.
 */
#include "ui/mnemonic_router.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>

namespace tavro::ui {

namespace {
// Only the first key of the mnemonic counts, with its modifiers; an empty mnemonic gives 0, which
// no button is keyed by.
int AltKey(const QKeySequence& mnemonic) { return mnemonic.isEmpty() ? 0 : mnemonic[0].toCombined(); }

// A letter or digit typed with no modifier but Shift.
int BareKeyAsAlt(const QKeyEvent& key) {
    const Qt::KeyboardModifiers others = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (others != Qt::NoModifier) return 0;
    const int k = key.key();
    const bool letterOrDigit = (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9);
    // Shift+C gives Alt+C, so upper case works too; anything else gives 0 and finds no button.
    return letterOrDigit ? (Qt::ALT | k) : 0;
}
}  // namespace

TMnemonicRouter::TMnemonicRouter(QWidget& window) : QObject(&window) {
    // findChildren walks depth first in creation order.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        button->installEventFilter(this);
        const int key = AltKey(QKeySequence::mnemonic(button->text()));
        if (key == 0) continue;
        if (first_.contains(key)) button->setShortcut(QKeySequence());  // keeps the underline, drops the ambiguity
        else first_.insert(key, button);
    }
}

bool TMnemonicRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    // Key presses that match no usable button go on to the focused button as usual.
    QAbstractButton* target = first_.value(BareKeyAsAlt(*static_cast<QKeyEvent*>(event)));
    if (!target || !target->isEnabled() || !target->isVisible()) return QObject::eventFilter(watched, event);
    target->setFocus(Qt::ShortcutFocusReason);
    target->animateClick();
    return true;
}

}  // namespace tavro::ui
