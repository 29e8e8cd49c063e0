/*
 * Detects a generator that prints the same inputs over a run's first kWatchedRounds rounds.
 * WatchesInput chooses which rounds get a digest, InputDigest makes one from the input's size and
 * a hash of at most its first 64 KiB, and TRepeatWatch::See counts repeats in round order. After
 * the twentieth digest See sets at most one hint, which TakeHint hands out once.
 */
#include "engine/cases/repeat_watch.h"

#include <algorithm>
#include <utility>

#include "engine/build/content_hash.h"
#include "engine/platform/files.h"

namespace tavro {

namespace {

constexpr std::size_t kHashedBytes = 65536;

}  // namespace

bool WatchesInput(const TRunOptions& options, std::uint32_t round, bool generated, const TRoundResult& result) {
    // Unsigned subtraction: with firstRound 1, rounds 1 to 20 are watched; a round below
    // firstRound wraps to a huge number and is not.
    return generated && result.generator.kind == soFinished && round - options.firstRound < kWatchedRounds;
}

std::optional<std::string> InputDigest(const platform::TFileHandle& input) {
    platform::TOpenResult reader = platform::ReopenForReading(input);
    if (!reader.file.IsOpen()) return std::nullopt;
    const std::optional<std::uint64_t> size = platform::RegularFileSize(reader.file);
    if (!size) return std::nullopt;
    std::string bytes(std::min<std::uint64_t>(*size, kHashedBytes), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const long n = platform::ReadSome(reader.file.Native(), bytes.data() + got, bytes.size() - got);
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    // For example, "1234:" followed by the hash, so two inputs alike in their first 64 KiB but of
    // different sizes still differ.
    return std::to_string(*size) + ":" + ContentHash(bytes);
}

void TRepeatWatch::See(const TRoundResult& result) {
    if (decided_ || !result.inputDigest) return;
    if (digests_.empty()) firstCommand_ = result.generatorCommand;
    else if (result.generatorCommand != firstCommand_) commandChanged_ = true;
    const std::string& digest = *result.inputDigest;
    // repeats_ counts a match with any earlier round, sameAsLast_ only with the one before; a
    // single round can add to both.
    if (std::find(digests_.begin(), digests_.end(), digest) != digests_.end()) ++repeats_;
    if (!digests_.empty() && digests_.back() == digest) ++sameAsLast_;
    digests_.push_back(digest);
    if (digests_.size() < kWatchedRounds) return;
    decided_ = true;
    const std::string counted = std::to_string(kWatchedRounds);
    // Ten repeats out of twenty already give this hint. The next one needs sameAsLast_ of at least
    // 17: (17 + 1) * 10 = 180 = 20 * 9, out of the 19 rounds that have a round before them.
    if (!commandChanged_ && repeats_ * 2 >= kWatchedRounds) {
        // The same command line every round: whatever varies its input has
        // to come from outside it, such as the clock.
        hint_ = "the generator printed an input an earlier round had already in " + std::to_string(repeats_) +
                " of the first " + counted +
                " rounds, with the same command line every round: a generator seeded from the clock repeats "
                "itself, and no seed brings its input back. Have it read its seed from its arguments and give "
                "it {seed} in its command line, with placeholders expanded.";
    } else if (commandChanged_ && (sameAsLast_ + 1) * 10 >= kWatchedRounds * 9) {
        // The command line changed, the input did not: what changed is not
        // what the generator seeds itself from.
        hint_ = "the generator printed the same input as the round before in " + std::to_string(sameAsLast_) +
                " of the first " + counted +
                " rounds, although its command line changed from round to round: the value of {seed} or {round} does "
                "not reach its output. Have it seed its random numbers from its arguments, not from the clock.";
    }
    // decided_ keeps every later round out, so the digests are no longer needed.
    digests_.clear();
}

// exchange leaves hint_ empty, so a second call returns "".
std::string TRepeatWatch::TakeHint() { return std::exchange(hint_, {}); }

}  // namespace tavro
