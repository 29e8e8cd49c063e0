/*
 * Records each finished round for use after the run while passing every report call on unchanged,
 * and adds hints as rounds finish.
 */
#include "engine/run/round_findings.h"

#include "engine/programs/launcher_hint.h"

namespace tavro {

void TRoundFindings::GiveHints(const TRoundResult& result) {
    // Launcher hints are given once, from the first finished round, using the wall times of its
    // three stages.
    if (!launchersChecked_) {
        launchersChecked_ = true;
        const std::pair<const char*, std::string> programs[] = {
            {"the data generator", result.generatorCommand},
            {"the standard program", source_.StandardCommand()},
            {"the contestant's program", source_.ContestantCommand()}};
        const TStageOutcome* outcomes[] = {&result.generator, &result.standard, &result.contestant};
        for (std::size_t i = 0; i < 3; ++i) {
            if (!result.inputFile.empty() && i == 0) continue;  // no generator ran
            std::string hint = LauncherHint(programs[i].first, programs[i].second, outcomes[i]->wallTimeMs);
            if (!hint.empty()) report_.Hint(hint);
        }
    }
    // Every round is shown to the repeat watch, which may give one hint per round.
    repeats_.See(result);
    if (std::string hint = repeats_.TakeHint(); !hint.empty()) report_.Hint(hint);
}

void TRoundFindings::RoundFinished(const TRoundResult& result) {
    report_.RoundFinished(result);
    GiveHints(result);
    if (result.Failed()) {
        // Failed rounds never count as passed, and only the first one is kept.
        if (!firstFailure_) firstFailure_ = result;
        return;
    }
    ++passed_;
    if (!result.inputCaptured) return;
    // The comparison is strictly greater, so among equal times the earliest round stays; a passed
    // round whose input was not captured is counted but never chosen.
    if (!slowest_ || result.contestant.userTimeMicros > slowest_->contestant.userTimeMicros) slowest_ = result;
}

}  // namespace tavro
