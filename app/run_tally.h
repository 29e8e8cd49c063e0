// How a run went, counted round by round: the Report window's progress line
// while it goes and its summary line at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/run/run_source.h"

namespace tavro::app {

// The window's buckets over the engine's classes of a round.
enum class TRoundClass {
    NotJudged,        // the tool (or the validator) could not see the round through: no verdict
    ReferenceFailed,  // the generator or the standard program did not end normally, or the
                      // validator refused the input: no verdict
    OutOfTime,        // the contestant's program ran out of time
    Crashed,          // it ended otherwise than normally (runtime error, a limit, cannot start)
    CheckerFailed,    // the checker could not judge: no verdict
    Different,
    Same,
};

TRoundClass ClassOf(const TRoundResult& result);
// What went wrong in a failing round, in words: "runtime error at 139",
// "outputs are different", "rejected by the interactor", "the standard
// program failed", "the generator wrote an invalid input: …", …
std::string FailureText(const TRoundResult& result);

struct TRunTally {
    std::uint64_t rounds = 0, same = 0, different = 0, crashed = 0, outOfTime = 0, checkerFailed = 0,
                  referenceFailed = 0, notJudged = 0;
    std::uint64_t Failures() const { return rounds - same; }
    void Add(const TRoundResult& result);
};

// "500 rounds run: 476 same, 0 different, 24 crashed, 0 out of time." with
// checker and reference failures added where there were any, the seed when
// the generator's placeholders used one, and " Stopped at round N." when a
// Stop cut the run short at round N.
std::string SummaryLine(const TRunTally& tally, std::optional<std::uint64_t> seed,
                        std::optional<std::uint32_t> stoppedAt);

// "Round 120 of 500, 812.4 rounds/s, 3 failures so far" (the round being
// run; the count of rounds is left out when it is unknown).
std::string ProgressLine(const TRunTally& tally, std::uint32_t firstRound, std::optional<std::uint32_t> roundCount,
                         std::chrono::steady_clock::duration elapsed);

// Memo1's last line after a Stop.
std::string StoppedLine(std::uint32_t round);

}  // namespace tavro::app
