#include "app/prepare_run.h"

#include "engine/convert.h"

namespace tavro::app {

namespace {
class TNoReport final : public TReportSink {
    void Clear() override {}
    void AddLine(const std::string&) override {}
};
}  // namespace

void PrepareRun(TComparison& comparison, TRunSource& source) {
    try {
        StrToInt(source.RepeatCountText());
        StrToInt(source.TimeLimitText());
        return;
    } catch (const EConvertError&) {
    }
    // A refused run still does to the result file what such a run does; the
    // run itself raises the error, before it clears any report.
    TNoReport unused;
    comparison.RunComparison(source, unused);
}

}  // namespace tavro::app
