/*
 * Sorts each round result into the window's seven classes and words its failure, both from the
 * engine's ClassifyRound. TRunTally::Add counts rounds by class, and SummaryLine and ProgressLine
 * turn those counts into the lines the window shows.
 */
#include "app/run_tally.h"

#include <cstdio>

#include "engine/report/round_class.h"
#include "engine/programs/validator.h"

namespace tavro::app {

TRoundClass ClassOf(const TRoundResult& r) {
    switch (ClassifyRound(r)) {
    case tavro::TRoundClass::NotJudged:
    case tavro::TRoundClass::ValidatorFailed: return TRoundClass::NotJudged;
    // An input the validator refused is the generator's fault, never the contestant's.
    case tavro::TRoundClass::InvalidInput:
    case tavro::TRoundClass::InputUnreadable:
    case tavro::TRoundClass::GeneratorFailed:
    case tavro::TRoundClass::StandardFailed: return TRoundClass::ReferenceFailed;
    case tavro::TRoundClass::TimeLimitExceeded: return TRoundClass::OutOfTime;
    case tavro::TRoundClass::RuntimeError:
    case tavro::TRoundClass::MemoryLimitExceeded:
    case tavro::TRoundClass::OutputLimitExceeded:
    case tavro::TRoundClass::CannotStart:
    case tavro::TRoundClass::Stopped:
    case tavro::TRoundClass::ContestantNotRun: return TRoundClass::Crashed;
    case tavro::TRoundClass::InteractorFailed:
    case tavro::TRoundClass::CheckerFailed: return TRoundClass::CheckerFailed;
    case tavro::TRoundClass::Rejected:
    case tavro::TRoundClass::PartiallyAccepted: return TRoundClass::Different;
    case tavro::TRoundClass::Passed: return TRoundClass::Same;
    }
    // Reached only by a class value outside the ones listed.
    return TRoundClass::NotJudged;
}

std::string FailureText(const TRoundResult& r) {
    switch (ClassifyRound(r)) {
    case tavro::TRoundClass::NotJudged: return "not judged (" + r.cannotRun + ")";
    case tavro::TRoundClass::ValidatorFailed: return "not judged (" + RefusedInputInWords(r) + ")";
    case tavro::TRoundClass::InvalidInput: return RefusedInputInWords(r);
    case tavro::TRoundClass::InputUnreadable:
    case tavro::TRoundClass::GeneratorFailed: return "the data generated program failed";
    case tavro::TRoundClass::StandardFailed: return "the standard program failed";
    case tavro::TRoundClass::TimeLimitExceeded: return "time limit exceeded";
    case tavro::TRoundClass::RuntimeError:
        // The exit code is shown as a signed 32-bit number, so values from 2^31 up appear
        // negative.
        return "runtime error at " + std::to_string(static_cast<std::int32_t>(r.contestant.exitCode));
    case tavro::TRoundClass::MemoryLimitExceeded: return "memory limit exceeded";
    case tavro::TRoundClass::OutputLimitExceeded: return "output limit exceeded";
    case tavro::TRoundClass::CannotStart: return "cannot start";
    case tavro::TRoundClass::Stopped:
    case tavro::TRoundClass::ContestantNotRun: return "did not end normally";
    case tavro::TRoundClass::InteractorFailed: return "interactor failed (" + r.checkerFailure + ")";
    case tavro::TRoundClass::CheckerFailed: return "checker failed (" + r.checkerFailure + ")";
    case tavro::TRoundClass::Rejected:
    case tavro::TRoundClass::PartiallyAccepted:
        // The same two classes are worded by whether the round was interactive.
        return r.interactive ? "rejected by the interactor" : "outputs are different";
    case tavro::TRoundClass::Passed: return "same";
    }
    return {};
}

void TRunTally::Add(const TRoundResult& result) {
    // Every class case below adds to exactly one counter, so the counters sum to `rounds`.
    ++rounds;
    switch (ClassOf(result)) {
    case TRoundClass::NotJudged: ++notJudged; break;
    case TRoundClass::ReferenceFailed: ++referenceFailed; break;
    case TRoundClass::OutOfTime: ++outOfTime; break;
    case TRoundClass::Crashed: ++crashed; break;
    case TRoundClass::CheckerFailed: ++checkerFailed; break;
    case TRoundClass::Different: ++different; break;
    case TRoundClass::Same: ++same; break;
    }
}

std::string SummaryLine(const TRunTally& t, std::optional<std::uint64_t> seed, std::optional<std::uint32_t> stoppedAt) {
    std::string out = std::to_string(t.rounds) + (t.rounds == 1 ? " round run: " : " rounds run: ") +
                      std::to_string(t.same) + " same, " + std::to_string(t.different) + " different, " +
                      std::to_string(t.crashed) + " crashed, " + std::to_string(t.outOfTime) + " out of time";
    // The checker, reference and not-judged counts appear only when above 0.
    if (t.checkerFailed) out += ", " + std::to_string(t.checkerFailed) + " checker failed";
    if (t.referenceFailed)
        out += ", " + std::to_string(t.referenceFailed) + " with a failing generator or standard program";
    if (t.notJudged) out += ", " + std::to_string(t.notJudged) + " not judged";
    // For example: "3 rounds run: 2 same, 1 different, 0 crashed, 0 out of time; seed 7."
    if (seed) out += "; seed " + std::to_string(*seed);
    out += ".";
    if (stoppedAt) out += " " + StoppedLine(*stoppedAt);
    return out;
}

std::string ProgressLine(const TRunTally& t, std::uint32_t firstRound, std::optional<std::uint32_t> roundCount,
                         std::chrono::steady_clock::duration elapsed) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // With no time elapsed, the rate shows as 0.0.
    const double rate = seconds > 0 ? static_cast<double>(t.rounds) / seconds : 0;
    // The sum is taken in 64 bits so that a first round near the top of the uint32 range does not
    // wrap. `current` is the round now running: first round 5 with 3 rounds done gives 8.
    std::uint64_t current = std::uint64_t{firstRound} + t.rounds;
    // Once all rounds are done, the count steps back to the last one: first 5, count 10, 10 done
    // gives "Round 14 of 14" rather than 15.
    if (roundCount && t.rounds >= *roundCount && t.rounds > 0) --current;  // the last one is done
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, "%.1f", rate);
    std::string out = "Round " + std::to_string(current);
    if (roundCount) out += " of " + std::to_string(std::uint64_t{firstRound} + *roundCount - 1);
    out += ", " + std::string(rateText) + " rounds/s, " + std::to_string(t.Failures()) +
           (t.Failures() == 1 ? " failure so far" : " failures so far");
    return out;
}

std::string StoppedLine(std::uint32_t round) { return "Stopped at round " + std::to_string(round) + "."; }

}  // namespace tavro::app
