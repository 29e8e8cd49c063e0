#include "ui/memo_report.h"

#include <QPlainTextEdit>

#include "ui/report_queue.h"

namespace tavro::ui {

QString ScreenLine(const std::string& text) {
    std::string_view line = text;
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

void TMemoReport::Clear() { memo_.clear(); }

void TMemoReport::AddLine(const std::string& text) { memo_.appendPlainText(ScreenLine(text)); }

void TMemoReport::AddLines(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    QString block;
    for (const std::string& line : lines) {
        if (&line != &lines.front()) block += QLatin1Char('\n');
        block += ScreenLine(line);
    }
    memo_.appendPlainText(block);
}

void TMemoReport::Apply(const TReportBatch& batch) {
    if (batch.cleared) Clear();
    AddLines(batch.lines);
}

}  // namespace tavro::ui
