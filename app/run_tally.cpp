#include "app/run_tally.h"

#include <cstdio>

#include "engine/report/failure_words.h"
#include "engine/programs/validator.h"

namespace tavro::app {

TRoundClass ClassOf(const TRoundResult& r) {
    if (r.verdict == TVerdict::CannotRun || r.verdict == TVerdict::ValidatorFailed) return TRoundClass::NotJudged;
    // An input the validator refused is the generator's fault, never the contestant's.
    if (r.verdict == TVerdict::InvalidInput) return TRoundClass::ReferenceFailed;
    if (r.generator.kind != soFinished || r.standard.kind != soFinished) return TRoundClass::ReferenceFailed;
    // Killed writing to an interactor that had already rejected it: the rejection counts.
    if (KilledByEndedInteractor(r)) return TRoundClass::Different;
    if (r.contestant.kind == soTimeLimitExceeded) return TRoundClass::OutOfTime;
    if (r.contestant.kind != soFinished) return TRoundClass::Crashed;
    if (r.verdict == TVerdict::CheckerFailed) return TRoundClass::CheckerFailed;
    return r.same ? TRoundClass::Same : TRoundClass::Different;
}

std::string FailureText(const TRoundResult& r) {
    switch (ClassOf(r)) {
    case TRoundClass::NotJudged:
        return "not judged (" + (r.verdict == TVerdict::ValidatorFailed ? RefusedInputInWords(r) : r.cannotRun) + ")";
    case TRoundClass::ReferenceFailed:
        if (r.verdict == TVerdict::InvalidInput) return RefusedInputInWords(r);
        return r.generator.kind != soFinished ? "the data generated program failed" : "the standard program failed";
    case TRoundClass::OutOfTime: return "time limit exceeded";
    case TRoundClass::Crashed:
        switch (r.contestant.kind) {
        case soRuntimeError: return "runtime error at " + std::to_string(static_cast<std::int32_t>(r.contestant.exitCode));
        case soMemoryLimitExceeded: return "memory limit exceeded";
        case soOutputLimitExceeded: return "output limit exceeded";
        case soCannotStart: return "cannot start";
        default: return "did not end normally";
        }
    case TRoundClass::CheckerFailed:
        return (r.interactive ? "interactor failed (" : "checker failed (") + r.checkerFailure + ")";
    case TRoundClass::Different: return r.interactive ? "rejected by the interactor" : "outputs are different";
    case TRoundClass::Same: return "same";
    }
    return {};
}

void TRunTally::Add(const TRoundResult& result) {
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
    if (t.checkerFailed) out += ", " + std::to_string(t.checkerFailed) + " checker failed";
    if (t.referenceFailed)
        out += ", " + std::to_string(t.referenceFailed) + " with a failing generator or standard program";
    if (t.notJudged) out += ", " + std::to_string(t.notJudged) + " not judged";
    if (seed) out += "; seed " + std::to_string(*seed);
    out += ".";
    if (stoppedAt) out += " " + StoppedLine(*stoppedAt);
    return out;
}

std::string ProgressLine(const TRunTally& t, std::uint32_t firstRound, std::optional<std::uint32_t> roundCount,
                         std::chrono::steady_clock::duration elapsed) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const double rate = seconds > 0 ? static_cast<double>(t.rounds) / seconds : 0;
    std::uint64_t current = std::uint64_t{firstRound} + t.rounds;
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
