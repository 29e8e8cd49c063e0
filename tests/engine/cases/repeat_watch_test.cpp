// The watch on a generator that repeats its input: which first rounds make a
// hint, which say nothing, and that it is said once.
#include <gtest/gtest.h>

#include "engine/cases/repeat_watch.h"

namespace tavro {
namespace {

// One round: the generator's command line as run and its input's digest.
struct TRound {
    std::string command;
    std::optional<std::string> digest;
};

// Feeds the rounds in order; every hint given, in order.
std::vector<std::string> Hints(const std::vector<TRound>& rounds) {
    TRepeatWatch watch;
    std::vector<std::string> hints;
    for (const TRound& round : rounds) {
        TRoundResult result;
        result.generatorCommand = round.command;
        result.inputDigest = round.digest;
        watch.See(result);
        if (std::string hint = watch.TakeHint(); !hint.empty()) hints.push_back(hint);
    }
    return hints;
}

// `count` rounds, the i-th run as command(i) and printing digest(i).
template <typename C, typename D>
std::vector<TRound> Rounds(std::size_t count, C command, D digest) {
    std::vector<TRound> rounds;
    for (std::size_t i = 0; i < count; ++i) rounds.push_back({command(i), digest(i)});
    return rounds;
}

TEST(RepeatWatchTest, HintsWhenTheFirstRoundsRepeatAndSaysWhy) {
    auto same = [](std::size_t) { return std::string("gen"); };
    auto seeded = [](std::size_t i) { return "gen " + std::to_string(i * 7919); };
    auto constant = [](std::size_t) { return std::optional<std::string>("3:abc"); };
    // The clock ticking over once, a third of the way in.
    auto clock = [](std::size_t i) { return std::optional<std::string>(i < 7 ? "a" : "b"); };
    struct TCase {
        const char* what;
        std::vector<TRound> rounds;
        const char* words;  // in the one hint
    } cases[] = {
        {"a constant generator", Rounds(20, same, constant),
         "in 19 of the first 20 rounds, with the same command line"},
        {"a clock-seeded one", Rounds(20, same, clock), "in 18 of the first 20 rounds"},
        {"a seed that does not reach the output", Rounds(20, seeded, constant),
         "as the round before in 19 of the first 20 rounds, although its command line changed"},
        {"said once, however long the run", Rounds(200, same, constant), "19 of the first 20"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> hints = Hints(c.rounds);
        ASSERT_EQ(hints.size(), 1u);
        EXPECT_NE(hints[0].find(c.words), std::string::npos) << hints[0];
        EXPECT_NE(hints[0].find("from its arguments"), std::string::npos) << hints[0];
    }
}

TEST(RepeatWatchTest, SaysNothingForGeneratorsThatVaryOrRunsTooShortToTell) {
    auto same = [](std::size_t) { return std::string("gen"); };
    auto seeded = [](std::size_t i) { return "gen " + std::to_string(i); };
    auto distinct = [](std::size_t i) { return std::optional<std::string>(std::to_string(i)); };
    auto constant = [](std::size_t) { return std::optional<std::string>("x"); };
    // Few possible inputs drawn from the seed: many repeats, seldom twice in a row.
    auto fewValues = [](std::size_t i) { return std::optional<std::string>(std::to_string(i * 7 % 3)); };
    auto replayed = [](std::size_t) { return std::optional<std::string>(); };
    struct TCase {
        const char* what;
        std::vector<TRound> rounds;
    } cases[] = {
        {"new inputs, same command (reads /dev/urandom)", Rounds(50, same, distinct)},
        {"new inputs from the seed", Rounds(50, seeded, distinct)},
        {"few inputs from the seed", Rounds(50, seeded, fewValues)},
        {"fewer rounds than watched", Rounds(19, same, constant)},
        {"replayed inputs, no digest", Rounds(50, same, replayed)},
    };
    for (const TCase& c : cases) EXPECT_EQ(Hints(c.rounds), std::vector<std::string>()) << c.what;
}

}  // namespace
}  // namespace tavro
