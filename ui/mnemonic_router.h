// Accelerators as the window wants them. Qt, given several buttons with the
// same accelerator, moves the focus between them and clicks none; here the
// first of them in creation order is clicked every time. And while a button
// or check box has the focus, its letter alone works as with Alt.
#pragma once

#include <QHash>
#include <QObject>

class QAbstractButton;
class QWidget;

namespace tavro::ui {

class TMnemonicRouter final : public QObject {
public:
    // Looks at the buttons and check boxes `window` holds now.
    explicit TMnemonicRouter(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keyed by the accelerator with Alt, as Qt writes it.
    QHash<int, QAbstractButton*> first_;
};

}  // namespace tavro::ui
