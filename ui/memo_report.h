// Memo1 as the report: Clear empties it, each line becomes one line on screen.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "engine/run_source.h"

class QPlainTextEdit;

namespace tavro::ui {

struct TReportBatch;

// A report line as shown: its trailing line feed ends the line and adds no
// empty one.
QString ScreenLine(const std::string& text);

class TMemoReport final : public TReportSink {
public:
    explicit TMemoReport(QPlainTextEdit& memo) : memo_(memo) {}

    void Clear() override;
    void AddLine(const std::string& text) override;
    // Many lines in one append.
    void AddLines(const std::vector<std::string>& lines);
    // Its warnings are left to the caller.
    void Apply(const TReportBatch& batch);

private:
    QPlainTextEdit& memo_;
};

}  // namespace tavro::ui
