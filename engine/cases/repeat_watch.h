// Watches a run's first rounds for a generator that keeps printing the same
// input: one seeded from the clock, or one that ignores the seed it is given.
// Every such round repeats a case already tried, and no seed reproduces one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/run_options.h"
#include "engine/run/run_source.h"

namespace tavro {

namespace platform {
class TFileHandle;
}

// The rounds watched, from the run's first.
inline constexpr std::uint32_t kWatchedRounds = 20;

// What a round's input is told apart by: its size and a hash of its start
// (enough for inputs that differ at all, without reading a huge one whole).
// Nothing when it cannot be read.
std::optional<std::string> InputDigest(const platform::TFileHandle& input);

// Whether `round`'s input is one to watch: made by the generator (`generated`,
// not replayed), which finished, in the first watched rounds.
bool WatchesInput(const TRunOptions& options, std::uint32_t round, bool generated, const TRoundResult& result);

class TRepeatWatch {
public:
    // Each round as it is reported, in round order; rounds without a digest
    // (replayed, or past the watched ones) are passed over.
    void See(const TRoundResult& result);

    // The hint, once, after the watched rounds, when they repeated; else "".
    std::string TakeHint();

private:
    std::vector<std::string> digests_;
    std::string firstCommand_;
    bool commandChanged_ = false;
    std::uint32_t repeats_ = 0;     // rounds whose input an earlier round had
    std::uint32_t sameAsLast_ = 0;  // rounds whose input the round before had
    bool decided_ = false;
    std::string hint_;
};

}  // namespace tavro
