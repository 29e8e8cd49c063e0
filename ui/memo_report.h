// Memo1 as the report box the window model writes to: Clear empties it, each
// report line becomes one line on screen, and past its cap the oldest lines
// leave the top.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "app/capped_memo.h"

class QPlainTextEdit;

namespace tavro::ui {

// A report line as shown: its trailing line feed ends the line and adds no
// empty one.
QString ScreenLine(const std::string& text);

class TMemoReport final : public app::TMemoView {
public:
    explicit TMemoReport(QPlainTextEdit& memo) : memo_(memo) {}

    void Clear() override;
    // Many lines in one append.
    void Append(const std::vector<std::string>& lines) override;
    void ReplaceTopLine(const std::string& text) override;
    void SetCap(std::size_t cap) override;

private:
    QPlainTextEdit& memo_;
};

}  // namespace tavro::ui
