#include "engine/round_runner.h"

#include "engine/checker.h"
#include "engine/difference_explainer.h"
#include "engine/platform/files.h"
#include "engine/platform/stop_event.h"
#include "engine/report_lines.h"
#include "engine/token_compare.h"

namespace tavro {

void TScratchFiles::RemoveAll() const {
    platform::RemoveFile(stdOutput);
    platform::RemoveFile(output);
    platform::RemoveFile(input);
    platform::RemoveFile(checkerLog);
}

bool TRoundRunner::Run(std::uint32_t round, const TRoundCommands& commands, std::uint32_t timeLimitMs,
                       const std::function<bool()>& ignoreSpace, const TLineCallback& line,
                       TRoundResult& result) {
    result.round = round;
    result.generatorCommand = commands.generator;
    line(kRuleLine);
    line(RoundNumberLine(round));
    line(kRuleLine);
    const TStagePaths standardPaths{files_.input, files_.stdOutput};
    const TStagePaths contestantPaths{files_.input, files_.output};
    struct TStep {
        TStageKind kind;
        const std::string& command;
        const TStagePaths& paths;
        std::uint32_t timeLimitMs;
        TStageOutcome& outcome;
    };
    const TStep steps[] = {
        {skGenerator, commands.generator, standardPaths, options_.generatorTimeLimitMs, result.generator},
        {skStandard, commands.standard, standardPaths, options_.standardTimeLimitMs, result.standard},
        {skContestant, commands.contestant, contestantPaths, timeLimitMs, result.contestant},
    };
    for (const TStep& step : steps) {
        TStageLimits limits{step.timeLimitMs, options_.memoryLimitKb, options_.outputLimitBytes};
        step.outcome = RunStage(step.kind, step.command, step.paths, limits, stop_);
        if (step.outcome.kind == soStopped) {
            files_.RemoveAll();
            return false;
        }
        line(StageLine(step.kind, step.outcome));
    }
    Judge(ignoreSpace(), line, result);
    if (result.verdict == TVerdict::CheckerFailed && stop_.IsRaised()) {
        files_.RemoveAll();
        return false;
    }
    if (result.Failed()) result.input = ReadInputPreview(files_.input);
    if (!options_.keepDir.empty() && result.Failed()) Keep(line, result);
    files_.RemoveAll();
    return true;
}

void TRoundRunner::Judge(bool ignoreSpace, const TLineCallback& line, TRoundResult& result) {
    std::vector<std::string> explanation;
    if (!options_.checker.empty()) {
        TCheckerResult checked = RunChecker(options_.checker,
                                            {files_.input, files_.output, files_.stdOutput, files_.checkerLog}, stop_);
        if (checked.verdict == TCheckerVerdict::Stopped) {
            result.verdict = TVerdict::CheckerFailed;
            return;
        }
        result.verdict = checked.verdict == TCheckerVerdict::Accepted ? TVerdict::Same
                         : checked.verdict == TCheckerVerdict::Wrong  ? TVerdict::Different
                         : checked.verdict == TCheckerVerdict::Partial ? TVerdict::Partial
                                                                       : TVerdict::CheckerFailed;
        result.checkerFailure = checked.failure;
        result.checkerMessage = checked.firstStderrLine;
        result.checkerRejection = checked.rejection;
        result.checkerScore = checked.score;
        if (!checked.firstStderrLine.empty()) explanation.push_back("Checker: " + checked.firstStderrLine + "\n");
    } else if (options_.compareMode != TCompareMode::Bytes) {
        TTokenMode mode = options_.compareMode == TCompareMode::Float ? TTokenMode::Float : TTokenMode::Exact;
        TTokenVerdict tokens = CompareTokens(files_.output, files_.stdOutput, mode, options_.floatEps);
        result.verdict = tokens.same ? TVerdict::Same : TVerdict::Different;
        if (!tokens.same) explanation.push_back("First difference: " + tokens.firstDifference + ".\n");
    } else {
        bool same = CompareOutputs(ignoreSpace, files_.output, files_.stdOutput, options_.compareBufferSize);
        result.verdict = same ? TVerdict::Same : TVerdict::Different;
        if (!same && options_.Explains()) explanation = ExplainDifference(ignoreSpace, files_.output, files_.stdOutput);
    }
    result.same = result.verdict == TVerdict::Same;
    if (result.verdict == TVerdict::CheckerFailed)
        line("Compare result: Checker failed (" + result.checkerFailure + ").\n");
    else
        line(VerdictLine(result.same));
    // Where outputs differ says nothing when the contestant did not finish.
    if (options_.Explains() && !result.same && result.contestant.kind == soFinished)
        for (const std::string& text : explanation) line(text);
}

void TRoundRunner::Keep(const TLineCallback& line, TRoundResult& result) {
    const std::string base = options_.keepDir + "/round-" + std::to_string(result.round);
    std::string stem = base;
    // Never replace a case kept before: take the first free name.
    for (int n = 2; platform::Exists(stem + ".in") || platform::Exists(stem + ".ans") || platform::Exists(stem + ".out");
         ++n)
        stem = base + "-" + std::to_string(n);
    const std::pair<const std::string&, std::string> copies[] = {
        {files_.input, stem + ".in"}, {files_.stdOutput, stem + ".ans"}, {files_.output, stem + ".out"}};
    for (const auto& [from, to] : copies) {
        std::string error = platform::CopyFile(from, to);
        if (!error.empty()) {
            line("Cannot keep the round's files (" + error + ").\n");
            return;
        }
        result.keptFiles.push_back(to);
    }
    line("Kept: " + result.keptFiles[0] + " " + result.keptFiles[1] + " " + result.keptFiles[2] + "\n");
}

}  // namespace tavro
