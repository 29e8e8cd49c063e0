/*
 * Writes report lines into a plain text edit: a batch goes in as one appended block of text, the
 * first line is rewritten in place, and the document's maximum block count keeps the cap.
 */
#include "ui/memo_report.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <limits>

namespace tavro::ui {

QString ScreenLine(const std::string& text) {
    std::string_view line = text;
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

void TMemoReport::Clear() { memo_.clear(); }

void TMemoReport::Append(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    QString block;
    for (const std::string& line : lines) {
        // Line feeds join the lines so one appendPlainText call adds them all; {"a\n","b"} shows
        // as the two lines a and b.
        if (&line != &lines.front()) block += QLatin1Char('\n');
        block += ScreenLine(line);
    }
    memo_.appendPlainText(block);
}

void TMemoReport::ReplaceTopLine(const std::string& text) {
    // Selects the first block from its start to its end, so the insertion replaces just that line.
    QTextCursor cursor(memo_.document()->firstBlock());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(ScreenLine(text));
}

void TMemoReport::SetCap(std::size_t cap) {
    // The document drops its first blocks beyond this count, itself and cheaply.
    const std::size_t blocks = std::min<std::size_t>(cap + 1, std::numeric_limits<int>::max());
    memo_.setMaximumBlockCount(static_cast<int>(blocks));
}

}  // namespace tavro::ui
