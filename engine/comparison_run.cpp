/*
 * Drives one comparison run. RunComparison opens the result file, reads the repeat count and time
 * limit, makes the scratch folder, runs the rounds, then removes the folder and closes the file.
 * RunRounds hands the rounds to TParallelRounds when more than one job is asked for, and otherwise
 * runs them one by one on a single TRoundRunner that uses the first stop event. RequestStop sets
 * an atomic flag, which the sequential loop checks before each round, and raises every worker's
 * stop event. Rounds are numbered from firstRound; with placeholders on, each generator command is
 * expanded with a seed taken from the run seed and the round.
 */
#include "engine/comparison_run.h"

#include "engine/convert.h"
#include "engine/parallel_rounds.h"
#include "engine/placeholders.h"
#include "engine/platform/files.h"
#include "engine/platform/process.h"

namespace tavro {

TComparison::TComparison(const TResultPath& resultPath, TRunOptions options)
    : resultPath_(resultPath), options_(std::move(options)), scratch_(options_.scratchDir) {
    // A job count of 0 becomes 1, so stops_ always holds at least one event and the sequential
    // path can take stops_[0].
    if (options_.jobs < 1) options_.jobs = 1;
    for (unsigned i = 0; i < options_.jobs; ++i) stops_.push_back(std::make_unique<platform::TStopEvent>());
}

void TComparison::RequestStop() noexcept {
    userStop_.store(true);
    // stops_ is filled once in the constructor and never resized, so this loop only walks a fixed
    // vector.
    for (auto& stop : stops_) stop->Raise();
}

TRunSettings TComparison::ReadSettings(TRunSource& window) {
    TRunSettings settings;
    settings.repeatCount = static_cast<std::uint32_t>(StrToInt(window.RepeatCountText()));
    settings.timeLimitMs = static_cast<std::uint32_t>(StrToInt(window.TimeLimitText()));
    return settings;
}

TRoundCommands TComparison::ReadCommands(TRunSource& window, std::uint32_t round) const {
    TRoundCommands commands;
    commands.standard = window.StandardCommand();
    commands.contestant = window.ContestantCommand();
    commands.generator = window.GeneratorCommand();
    // Only the generator command is expanded; the standard and contestant commands are passed on
    // as typed.
    if (options_.expandPlaceholders)
        commands.generator = ExpandPlaceholders(commands.generator, round, RoundSeed(options_.seed, round));
    return commands;
}

void TComparison::RunComparison(TRunSource& window, TReportSink& report) {
    TResultFile resultFile;  // closed on every way out, a conversion error included
    std::string warning = resultFile.OpenResultFile(window.SaveResult(), resultPath_);
    if (!warning.empty()) report.Warning(warning);
    platform::DisableCoreDumps();
    // Settings are read before Clear and before the scratch folder is made, so an EConvertError
    // thrown here leaves the report as it was and creates no folder.
    TRunSettings settings = ReadSettings(window);
    report.Clear();
    platform::MakeDirectory(scratch_.dir);
    // RunRounds returns early on a stop or a failure; either way the folder is removed and the
    // file closed after it.
    RunRounds(window, report, settings, resultFile);
    platform::RemoveDirectory(scratch_.dir);
    resultFile.CloseResultFile();
}

void TComparison::RunRounds(TRunSource& window, TReportSink& report, const TRunSettings& settings,
                            TResultFile& resultFile) {
    if (options_.jobs > 1) {
        TParallelRounds parallel(options_, scratch_, stops_, userStop_);
        // The result file is passed only when saving is on; the window is read again for each
        // round's commands.
        parallel.Run(settings, [&](std::uint32_t round) { return ReadCommands(window, round); }, window.IgnoreSpace(),
                     window.SaveResult() ? &resultFile : nullptr, report);
        return;
    }
    TRoundRunner runner(scratch_, *stops_[0], options_);
    auto addLine = [&report](const std::string& text) { report.AddLine(text); };
    auto ignoreSpace = [&window] { return window.IgnoreSpace(); };
    // 64-bit counter: the largest repeat count must end, not wrap to 0.
    for (std::uint64_t i = 0; i < settings.repeatCount; ++i) {
        if (StopRequested()) return;
        // Round numbers start at firstRound; for example, with firstRound 1, i = 0 gives round 1.
        const auto round = static_cast<std::uint32_t>(options_.firstRound + i);
        if (window.SaveResult()) resultFile.WriteRoundHeader(round);
        TRoundResult result;
        if (options_.expandPlaceholders) result.seed = RoundSeed(options_.seed, round);
        // A false return ends the run at once, and that round is never reported.
        if (!runner.Run(round, ReadCommands(window, round), settings.timeLimitMs, ignoreSpace, addLine, result))
            return;
        report.RoundFinished(result);
        if (options_.stopOnFailure && result.Failed()) {
            report.AddLine(FirstFailureLine(result));
            return;
        }
    }
}

std::string FirstFailureLine(const TRoundResult& result) {
    // Blames the first step that did not finish, in the order generator, standard, contestant;
    // only when all three finished does the verdict pick between a checker failure and different
    // outputs.
    std::string what = result.generator.kind != soFinished  ? "the data generated program failed"
                       : result.standard.kind != soFinished ? "the standard program failed"
                       : result.contestant.kind != soFinished ? "the contestant's program failed"
                       : result.verdict == TVerdict::CheckerFailed ? "the checker failed"
                                                                   : "the outputs are different";
    return "Stopped at the first failure, round " + std::to_string(result.round) + ": " + what + ".\n";
}

}  // namespace tavro
