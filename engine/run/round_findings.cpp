#include "engine/run/round_findings.h"

namespace tavro {

void TRoundFindings::RoundFinished(const TRoundResult& result) {
    report_.RoundFinished(result);
    if (result.Failed()) {
        if (!firstFailure_) firstFailure_ = result;
        return;
    }
    ++passed_;
    if (!result.inputCaptured) return;
    if (!slowest_ || result.contestant.userTimeMicros > slowest_->contestant.userTimeMicros) slowest_ = result;
}

}  // namespace tavro
