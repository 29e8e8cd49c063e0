#include "engine/comparison_run.h"

#include "engine/convert.h"
#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "engine/report_lines.h"

namespace tavro {

void TScratchFiles::RemoveAll() const {
    platform::RemoveFile(stdOutput);
    platform::RemoveFile(output);
    platform::RemoveFile(input);
}

TComparison::TComparison(const TResultPath& resultPath, TComparisonOptions options)
    : resultPath_(resultPath), options_(std::move(options)), scratch_(options_.scratchDir) {}

TRunSettings TComparison::ReadSettings(TRunSource& window) {
    TRunSettings settings;
    settings.repeatCount = static_cast<std::uint32_t>(StrToInt(window.RepeatCountText()));
    settings.timeLimitMs = static_cast<std::uint32_t>(StrToInt(window.TimeLimitText()));
    return settings;
}

void TComparison::RunComparison(TRunSource& window, TReportSink& report) {
    TResultFile resultFile;  // closed on every way out, a conversion error included
    std::string warning = resultFile.OpenResultFile(window.SaveResult(), resultPath_);
    if (!warning.empty()) report.Warning(warning);
    platform::DisableCoreDumps();
    TRunSettings settings = ReadSettings(window);
    report.Clear();
    platform::MakeDirectory(scratch_.dir);
    RunRounds(window, report, settings, resultFile);
    platform::RemoveDirectory(scratch_.dir);
    resultFile.CloseResultFile();
}

void TComparison::RunRounds(TRunSource& window, TReportSink& report, TRunSettings& settings,
                            TResultFile& resultFile) {
    // 64-bit counter: the largest repeat count must end, not wrap to 0.
    for (std::uint64_t round = 1; round <= settings.repeatCount; ++round) {
        if (StopRequested()) return;
        if (window.SaveResult()) resultFile.WriteRoundHeader(static_cast<std::uint32_t>(round));
        if (!RunRound(static_cast<std::uint32_t>(round), window, report, settings)) return;
    }
}

bool TComparison::RunRound(std::uint32_t round, TRunSource& window, TReportSink& report, TRunSettings& settings) {
    report.AddLine(kRuleLine);
    report.AddLine(RoundNumberLine(round));
    report.AddLine(kRuleLine);
    settings.standardCommand = window.StandardCommand();
    settings.contestantCommand = window.ContestantCommand();
    settings.generatorCommand = window.GeneratorCommand();

    TRoundResult result;
    result.round = round;
    const TStagePaths paths{scratch_.input, scratch_.stdOutput};
    const TStagePaths contestantPaths{scratch_.input, scratch_.output};
    struct TStep {
        TStageKind kind;
        const std::string& command;
        const TStagePaths& paths;
        std::uint32_t timeLimitMs;
        TStageOutcome& outcome;
    };
    const TStep steps[] = {
        {skGenerator, settings.generatorCommand, paths, kNoTimeLimit, result.generator},
        {skStandard, settings.standardCommand, paths, kNoTimeLimit, result.standard},
        {skContestant, settings.contestantCommand, contestantPaths, settings.timeLimitMs, result.contestant},
    };
    for (const TStep& step : steps) {
        TStageLimits limits;
        limits.timeLimitMs = step.timeLimitMs;
        step.outcome = RunStage(step.kind, step.command, step.paths, limits, stop_);
        if (step.outcome.kind == soStopped) {
            scratch_.RemoveAll();
            return false;
        }
        report.AddLine(StageLine(step.kind, step.outcome));
    }
    result.same = CompareOutputs(window.IgnoreSpace(), scratch_.output, scratch_.stdOutput,
                                 options_.compareBufferSize);
    report.AddLine(VerdictLine(result.same));
    scratch_.RemoveAll();
    report.RoundFinished(result);
    return true;
}

}  // namespace tavro
