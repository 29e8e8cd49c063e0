/*
 * Works through what a run does after its rounds. When shrinking is on and a round failed, it
 * shrinks that round's input, and when the slowest input is asked for, it hands that one over.
 * RunAfterRounds calls Shrink first and HandOverSlowest second, and each speaks only through notes
 * and warnings on the report sink. Shrink first rules out rounds with nothing to shrink, builds a
 * shrink target from the failing round and the window's commands, and runs ShrinkInput on a
 * trimmed copy of the options. It then reports how the search ended and, when one was found, the
 * kept smaller input. Only a reason the tool cannot go on travels back as a return value.
 */
#include "engine/run/after_rounds.h"

#include <cstdio>

#include "engine/cases/kept_input.h"
#include "engine/programs/placeholders.h"
#include "engine/platform/scratch_dir.h"
#include "engine/run/round_runner.h"

namespace tavro {

namespace {

// Empty when the input is too big to print, or is itself empty, so callers end their note with a
// period instead of a colon; otherwise adds a final newline when one is missing, e.g. "3 4"
// becomes "3 4\n", so the next note starts on its own line.
std::string Printed(const std::string& bytes) {
    if (!SmallEnoughToPrint(bytes)) return {};
    return !bytes.empty() && bytes.back() != '\n' ? bytes + "\n" : bytes;
}

// Why the failing round cannot be shrunk, said as a note; false when it can.
bool NothingToShrink(const TRoundResult& failing, TReportSink& report) {
    const std::string round = std::to_string(failing.round);
    // Checked in this order, so a failed generator wins over a validator refusal, and both win
    // over an uncaptured input; true means a note was written and nothing should be tried.
    if (failing.generator.kind != soFinished)
        report.Note("Nothing to shrink: the data generator itself failed in round " + round + ".\n");
    else if (failing.verdict == TVerdict::InvalidInput || failing.verdict == TVerdict::ValidatorFailed)
        report.Note("Nothing to shrink: the validator refused the input of round " + round + ".\n");
    else if (!failing.inputCaptured) report.Note("Cannot shrink round " + round + ": its input could not be read.\n");
    else return false;
    return true;
}

// What the shrinker is to make fail again: the round, its commands and limits.
TShrinkTarget ShrinkTargetOf(const TAfterRounds& run, TRunSource& window, const TRoundResult& failing) {
    TShrinkTarget target;
    target.failing = failing;
    // The template is the window's generator command as typed, while commands.generator is the one
    // the failing round actually ran, with its placeholders already expanded.
    target.generatorTemplate = window.GeneratorCommand();
    target.commands.generator = failing.generatorCommand;
    target.commands.standard = window.StandardCommand();
    target.commands.contestant = window.ContestantCommand();
    // A replayed round has no generator to size: its candidates are given as input.
    if (!failing.inputFile.empty()) target.generatorTemplate.clear();
    // The failing round's own seed, so the shrinker can expand placeholders as that round did.
    target.roundSeed = RoundSeedOf(run.options, failing.round);
    target.expandPlaceholders = run.options.expandPlaceholders;
    target.timeLimitMs = run.timeLimitMs;
    target.ignoreSpace = window.IgnoreSpace();
    return target;
}

// How the search ended, when it did not end with a smaller input it could vouch for.
void SayHowTheSearchEnded(const TAfterRounds& run, const TShrinkOutcome& shrunk, bool smaller, const std::string& tried,
                          TReportSink& report) {
    // One tail serves both ending notes: whether a smaller failing input was found decides whether
    // the note promises one below it.
    const std::string after =
        smaller ? "; the smallest input so far follows.\n" : ", before any smaller input failed the same way.\n";
    // A stop wins over a timeout, so at most one of these two notes is written.
    if (shrunk.stopped) report.Note("The shrink was stopped after " + tried + after);
    else if (shrunk.outOfTime)
        report.Note("The shrink time of " + std::to_string(run.options.shrinkTimeSeconds) + " s ran out after " +
                    tried + after);
    // Counts candidates that failed once but not on all kConfirmingRuns re-runs; e.g. a count of 1
    // gives "1 smaller input ... it was passed over".
    if (shrunk.unconfirmed)
        report.Note(std::to_string(shrunk.unconfirmed) +
                    (shrunk.unconfirmed == 1 ? " smaller input" : " smaller inputs") +
                    " failed once but not on every one of " + std::to_string(kConfirmingRuns) + " re-runs, so " +
                    (shrunk.unconfirmed == 1 ? "it was" : "they were") + " passed over.\n");
    // Only when the search ran to its end without finding a smaller failing input; a stopped or
    // timed-out search has already said why it ended.
    if (!smaller && !shrunk.stopped && !shrunk.outOfTime)
        report.Note("No smaller input fails the same way (" + tried + " tried).\n");
}

// The shrunk input: who made it, where it was kept, and the input itself.
void HandOverShrunk(const TAfterRounds& run, const TRoundResult& failing, const TShrinkOutcome& shrunk,
                    const std::string& tried, TReportSink& report) {
    const std::string round = std::to_string(failing.round);
    // Before the input, so that the input ends the report.
    if (!shrunk.madeBy.empty())
        report.Note(std::string(shrunk.cut ? "Cut down from the input of the generator command: "
                                           : "Made by the generator command: ") +
                    shrunk.madeBy + "\n");
    report.Note("The shrunk input failed the same way on each of " + std::to_string(kConfirmingRuns) + " re-runs.\n");
    std::string kept;
    // Kept under a name taken from the round, e.g. round 7 gives "round-7.min"; an empty error
    // means the input was written and `kept` says where.
    std::string error = KeepInput(run.scratch, shrunk.input, run.options.keepDir, "round-" + round + ".min", kept);
    const std::string where = error.empty() ? "kept as " + kept : "not kept (" + error + ")";
    const std::string body = Printed(shrunk.input);
    // Ends in a colon only when the input itself follows in the next note.
    report.Note("Shrunk input: " + InputSizeInWords(shrunk.input) +
                " (the original: " + InputSizeInWords(failing.fullInput) + "), " + FailureKind(failing) + " as round " +
                round + " was, after " + tried + "; " + where + (body.empty() ? ".\n" : ":\n"));
    if (!body.empty()) report.Note(body);
}

std::string Shrink(const TAfterRounds& run, TRunSource& window, const TRoundResult& failing, TReportSink& report) {
    if (NothingToShrink(failing, report)) return {};
    report.Note("Shrinking the input of round " + std::to_string(failing.round) + " (at most " +
                std::to_string(run.options.shrinkTimeSeconds) + " s)...\n");
    if (run.options.validator.empty())
        report.Note("No " + run.options.shownNames.validator +
                    " given: smaller inputs are not checked, so the one found may not be a valid input for the "
                    "problem.\n");
    else
        report.Note("Every smaller input is checked with " + run.options.shownNames.validator +
                    " first; those it refuses are passed over.\n");
    // The shrinker runs its candidates as rounds with a copy of the options, with explanations,
    // stopping on failure and the slowest-input search turned off for them; the run's own options
    // stay as they were.
    TRunOptions options = run.options;
    options.keepDir.clear();  // candidates keep nothing
    options.explain = false;
    options.stopOnFailure = false;
    options.findSlowest = false;
    // Warnings from the shrinker go straight to the report.
    TShrinkOutcome shrunk = ShrinkInput(run.scratch, run.stop, options, ShrinkTargetOf(run, window, failing),
                                        std::chrono::seconds(run.options.shrinkTimeSeconds),
                                        [&report](const std::string& text) { report.Warning(text); });
    // A reason the tool cannot go on ends the shrink here, and RunAfterRounds passes it up without
    // handing over the slowest input.
    if (!shrunk.cannotRun.empty()) return shrunk.cannotRun;
    // When the failing input does not fail the same way on every confirming run, no smaller input
    // is looked for or kept.
    if (shrunk.unreproducible) {
        report.Note("The failure of round " + std::to_string(failing.round) +
                    " does not reproduce: its input failed the same way in " + std::to_string(shrunk.reproduced) +
                    " of " + std::to_string(kConfirmingRuns) +
                    " runs, so shrinking stopped and no smaller input is kept.\n");
        return {};
    }
    const std::string tried =
        std::to_string(shrunk.candidates) + (shrunk.candidates == 1 ? " candidate" : " candidates");
    // Only a strictly shorter input counts: one of the same size as the original is not handed
    // over.
    const bool smaller = shrunk.input.size() < failing.fullInput.size();
    SayHowTheSearchEnded(run, shrunk, smaller, tried, report);
    if (smaller) HandOverShrunk(run, failing, shrunk, tried, report);
    return {};
}

void HandOverSlowest(const TAfterRounds& run, const TRoundFindings& findings, TReportSink& report) {
    const std::optional<TRoundResult>& slowest = findings.Slowest();
    if (!slowest) {
        // Either no round passed, or some passed but none had its input captured, which
        // TRoundFindings requires of the slowest round.
        report.Note(findings.PassedRounds() == 0 ? "Slowest input: none, since no round passed.\n"
                                                 : "Slowest input: none could be read.\n");
        return;
    }
    char time[32];
    // User CPU time in microseconds is shown as milliseconds with one decimal, e.g. 12345 µs
    // prints as "12.3 ms".
    std::snprintf(time, sizeof time, "%.1f ms", static_cast<double>(slowest->contestant.userTimeMicros) / 1000);
    std::string kept;
    std::string error = KeepInput(run.scratch, slowest->fullInput, run.options.keepDir, "slowest", kept);
    const std::string where = error.empty() ? "kept as " + kept : "not kept (" + error + ")";
    const std::string body = Printed(slowest->fullInput);
    report.Note("Slowest input: round " + std::to_string(slowest->round) + ", " + time +
                " of the contestant's user CPU time (" + InputSizeInWords(slowest->fullInput) + "); " + where +
                (body.empty() ? ".\n" : ":\n"));
    if (!body.empty()) report.Note(body);
}

}  // namespace

std::string RunAfterRounds(const TAfterRounds& run, TRunSource& window, const TRoundFindings& findings,
                           TReportSink& report) {
    // Shrinking comes first, and only when a round failed; a cannot-go-on reason from it ends the
    // work before the slowest input is handed over.
    if (run.options.shrink && findings.FirstFailure()) {
        std::string cannotRun = Shrink(run, window, *findings.FirstFailure(), report);
        if (!cannotRun.empty()) return cannotRun;
    }
    if (run.options.findSlowest) HandOverSlowest(run, findings, report);
    return {};
}

}  // namespace tavro
