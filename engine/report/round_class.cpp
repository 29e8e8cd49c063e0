/*
 * Puts every finished round into exactly one TRoundClass. ClassifyRound tests causes in a fixed
 * order, so the first that matches wins. ContestantEnd maps how the contestant ended.
 * KilledByEndedInteractor picks out the one case where the contestant's crash yields to the
 * interactor's earlier verdict.
 */
#include "engine/report/round_class.h"

namespace tavro {

namespace {

// ClassifyRound calls this only for an unfinished contestant. soCannotRun falls through to
// ContestantNotRun.
TRoundClass ContestantEnd(const TStageOutcome& contestant) {
    switch (contestant.kind) {
    case soRuntimeError: return TRoundClass::RuntimeError;
    case soTimeLimitExceeded: return TRoundClass::TimeLimitExceeded;
    case soMemoryLimitExceeded: return TRoundClass::MemoryLimitExceeded;
    case soOutputLimitExceeded: return TRoundClass::OutputLimitExceeded;
    case soCannotStart: return TRoundClass::CannotStart;
    case soStopped: return TRoundClass::Stopped;
    case soFinished:
    case soCannotRun: break;
    }
    return TRoundClass::ContestantNotRun;
}

}  // namespace

// A broken pipe alone is not enough. If the interactor accepted, or gave any verdict but Different
// or Partial, the crash still counts as the contestant's runtime error.
bool KilledByEndedInteractor(const TRoundResult& r) {
    return r.interactive && r.contestant.kind == soRuntimeError &&
           r.contestant.cause == platform::TEndCause::BrokenPipe &&
           (r.verdict == TVerdict::Different || r.verdict == TVerdict::Partial);
}

TRoundClass ClassifyRound(const TRoundResult& r) {
    // This is tested first, so a round the tool gave up on is never blamed on any program, even
    // one that also failed.
    if (r.verdict == TVerdict::CannotRun) return TRoundClass::NotJudged;
    if (r.generator.kind != soFinished)
        return r.inputFile.empty() ? TRoundClass::GeneratorFailed : TRoundClass::InputUnreadable;
    if (r.verdict == TVerdict::InvalidInput) return TRoundClass::InvalidInput;
    if (r.verdict == TVerdict::ValidatorFailed) return TRoundClass::ValidatorFailed;
    if (r.standard.kind != soFinished) return TRoundClass::StandardFailed;
    // A failed interactor is caught before the contestant's end. A failed checker, by contrast,
    // comes after the contestant's end.
    if (r.interactive && r.verdict == TVerdict::CheckerFailed) return TRoundClass::InteractorFailed;
    const bool partial = r.verdict == TVerdict::Partial;
    if (KilledByEndedInteractor(r)) return partial ? TRoundClass::PartiallyAccepted : TRoundClass::Rejected;
    if (r.contestant.kind != soFinished) return ContestantEnd(r.contestant);
    if (r.verdict == TVerdict::CheckerFailed) return TRoundClass::CheckerFailed;
    if (partial) return TRoundClass::PartiallyAccepted;
    // The choice uses `same`, not the verdict. The round runner sets `same` only when the verdict
    // is Same.
    return r.same ? TRoundClass::Passed : TRoundClass::Rejected;
}

}  // namespace tavro
