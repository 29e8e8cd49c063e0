/*
 * Tests the placeholder language of command lines: {round}, {seed}, {seed64}, ranges {a..b}, and
 * doubled braces that stand for literal braces. CheckPlaceholders returns an empty string for a
 * usable line and a message naming the first problem otherwise. ExpandPlaceholders replaces each
 * placeholder using the round number and a round seed, and draws the ranges one after another from
 * that seed. RoundSeed combines a run seed with a round number, so the same run seed replays the
 * same lines. The tests check exact text, repeatability, spread across rounds and bounds at the
 * 64-bit ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/programs/placeholders.h"

namespace tavro {
namespace {

// The integers that ExpandPlaceholders put in place of a line made of ranges
// separated by blanks.
std::vector<std::int64_t> Numbers(const std::string& expanded) {
    // Splits on single spaces and parses each piece with stoll; an empty string gives an empty
    // vector, and pos = end + 1 steps past the space.
    std::vector<std::int64_t> numbers;
    std::size_t pos = 0;
    while (pos < expanded.size()) {
        std::size_t end = expanded.find(' ', pos);
        if (end == std::string::npos) end = expanded.size();
        numbers.push_back(std::stoll(expanded.substr(pos, end - pos)));
        pos = end + 1;
    }
    return numbers;
}

TEST(ExpandPlaceholders, LeavesTextWithoutBracesAsTyped) {
    // The fourth text has an embedded NUL, so its length 9 is given explicitly; without it, the
    // string would stop at the NUL.
    const std::vector<std::string> texts = {"", "gen 5", "a -- b", std::string("bin\0ary x", 9), "\xff\xfe"};
    for (const std::string& text : texts) {
        EXPECT_EQ(ExpandPlaceholders(text, 3, 77), text) << text;
        EXPECT_FALSE(HasPlaceholders(text)) << text;
        EXPECT_FALSE(UsesSeed(text)) << text;
        EXPECT_EQ(CheckPlaceholders(text), "") << text;
    }
}

TEST(ExpandPlaceholders, DoubledBracesAreLiteralBraces) {
    const std::pair<std::string, std::string> cases[] = {
        {"awk '{{print}}' {round}", "awk '{print}' 3"},
        {"{{round}}", "{round}"},
        {"{{{round}}}", "{3}"},
        {"{{}}", "{}"},
        {"x}}{{y", "x}{y"},
    };
    for (const auto& [line, expanded] : cases) {
        EXPECT_EQ(CheckPlaceholders(line), "") << line;
        EXPECT_EQ(ExpandPlaceholders(line, 3, 77), expanded) << line;
    }
    EXPECT_FALSE(HasPlaceholders("{{round}}"));
}

TEST(CheckPlaceholders, RefusesEveryBraceThatIsNoPlaceholder) {
    const std::pair<std::string, std::string> named[] = {
        {"gen {SEED}",
         "{SEED} is no placeholder (there are {round}, {seed}, {seed64} and {a..b}); write {{ and }} "
         "for literal braces"},
        {"gen {round 5", "{round is not closed; write {{ for a literal brace"},
        {"gen {1.. 5", "{1.. is not closed; write {{ for a literal brace"},
        {"gen 5}", "a } that closes no placeholder; write }} for a literal brace"},
    };
    // These four problems have exact messages: an unknown name, an opening brace that is never
    // closed (for a name or a range), and a closing brace that closes nothing.
    for (const auto& [line, problem] : named) EXPECT_EQ(CheckPlaceholders(line), problem) << line;
    // Each of these must give some message: missing or extra parts of a range, blanks inside the
    // braces, a wrong case, a $ prefix, empty braces, a stray closing brace, or braces around
    // other text.
    const std::vector<std::string> refused = {"{1..}",   "{..5}",         "{1...5}",    "{ 1..5}", "{1..5 }", "{Round}",
                                              "{seed",   "${x}",          "{+1..5}",    "{1..-}",  "}{",      "{}",
                                              "{seed}}", "awk '{print}'", "\xff{\xfe}", "{{{seed"};
    for (const std::string& line : refused) EXPECT_NE(CheckPlaceholders(line), "") << line;
}

TEST(ExpandPlaceholders, PutsTheRoundAndTheSeedsInPlace) {
    // {seed64} is the seed itself, while {seed} is the seed shifted right by 33 bits:
    // 18446744073709551615 >> 33 = 2147483647, which still fits in a 32-bit int.
    EXPECT_EQ(ExpandPlaceholders("gen {round} {seed64}", 12, 18446744073709551615ull), "gen 12 18446744073709551615");
    EXPECT_EQ(ExpandPlaceholders("gen {seed}", 12, 18446744073709551615ull), "gen 2147483647");
    EXPECT_EQ(ExpandPlaceholders("{round}{round}x{seed}", 0, 0), "00x0");
    EXPECT_EQ(ExpandPlaceholders("{seed} {seed64}", 1, 0x123456789abcdefull),
              std::to_string(0x123456789abcdefull >> 33) + " " + std::to_string(0x123456789abcdefull));
    // A range with equal ends always yields that one value, negative ends included.
    EXPECT_EQ(ExpandPlaceholders("{5..5} {-3..-3} {0..0}", 1, 99), "5 -3 0");
}

// The generator most people write: srand(atoi(argv[1])). Its inputs must differ
// from round to round as its seeds do.
TEST(PlaceholderSeeds, EveryIntParserTakesTheSeedAndInputsStayDistinct) {
    std::set<std::vector<int>> inputs;
    const std::uint32_t rounds = 10000;
    for (std::uint32_t round = 1; round <= rounds; ++round) {
        // Each round's {seed} must parse with stoi, be non-negative, and give a different rand()
        // sequence once it is passed to srand.
        const std::string seed = ExpandPlaceholders("{seed}", round, RoundSeed(20240601, round));
        ASSERT_NO_THROW(static_cast<void>(std::stoi(seed))) << seed;
        ASSERT_GE(std::stoll(seed), 0);
        std::srand(static_cast<unsigned>(std::atoi(seed.c_str())));
        std::vector<int> input;
        for (int i = 0; i < 4; ++i) input.push_back(std::rand());
        inputs.insert(input);
    }
    // At least 99.9% of the rounds must give distinct inputs; for 10000 rounds that is at least
    // 9990.
    EXPECT_GE(inputs.size() * 1000, rounds * 999u) << inputs.size() << " distinct of " << rounds;
}

TEST(ExpandPlaceholders, RecognisesWhichPlaceholdersNeedTheSeed) {
    EXPECT_TRUE(HasPlaceholders("gen {round}"));
    EXPECT_FALSE(UsesSeed("gen {round}"));
    EXPECT_TRUE(UsesSeed("gen {seed}"));
    EXPECT_TRUE(UsesSeed("gen {seed64}"));
    // Doubled braces are literal text, so they do not need the seed.
    EXPECT_FALSE(UsesSeed("gen {{seed}}"));
    // A range is drawn from the seed, so it counts as using it.
    EXPECT_TRUE(UsesSeed("gen {1..5}"));
    EXPECT_TRUE(HasPlaceholders("gen {-5..-9}"));
}

TEST(ExpandPlaceholders, GivesTheSameLinesForTheSameRunSeed) {
    const std::string line = "gen {round} {seed} {1..1000000} {-5..5} {1..1000000}";
    for (std::uint32_t round = 1; round <= 50; ++round) {
        EXPECT_EQ(ExpandPlaceholders(line, round, RoundSeed(42, round)),
                  ExpandPlaceholders(line, round, RoundSeed(42, round)));
    }
    // Changing only the run seed (42 to 43) changes the expanded line.
    EXPECT_NE(ExpandPlaceholders(line, 1, RoundSeed(42, 1)), ExpandPlaceholders(line, 1, RoundSeed(43, 1)));
}

TEST(ExpandPlaceholders, DrawsEachRangeInTurnFromTheRoundSeed) {
    // Successive ranges of one line are not all the same draw.
    std::string line;
    // The line holds 20 identical ranges separated by single spaces.
    for (int i = 0; i < 20; ++i) line += i ? " {1..1000000000}" : "{1..1000000000}";
    std::vector<std::int64_t> numbers = Numbers(ExpandPlaceholders(line, 1, RoundSeed(5, 1)));
    ASSERT_EQ(numbers.size(), 20u);
    // More than 15 distinct values out of 20 show that each range takes a new draw.
    EXPECT_GT(std::set<std::int64_t>(numbers.begin(), numbers.end()).size(), 15u);
    // The first range's value does not depend on what follows it.
    EXPECT_EQ(Numbers(ExpandPlaceholders("{1..1000000000}", 1, RoundSeed(5, 1)))[0], numbers[0]);
}

TEST(PlaceholderSeeds, RoundSeedDiffersFromRoundToRoundAndRunToRun) {
    std::set<std::uint64_t> seeds;
    // Five run seeds, including 0 and all ones, times 2000 rounds must give 10000 distinct round
    // seeds.
    for (std::uint64_t run : {0ull, 1ull, 2ull, 0x9e3779b97f4a7c15ull, ~0ull})
        for (std::uint32_t round = 0; round < 2000; ++round) seeds.insert(RoundSeed(run, round));
    EXPECT_EQ(seeds.size(), 5u * 2000u);
    EXPECT_EQ(RoundSeed(123, 4), RoundSeed(123, 4));
    // The largest round number must not wrap around to round 0's seed.
    EXPECT_NE(RoundSeed(0, 0xffffffffu), RoundSeed(0, 0));
}

TEST(PlaceholderSeeds, RandomRunSeedIsNotTheSameTwice) {
    std::set<std::uint64_t> seeds;
    // Eight calls must all differ.
    for (int i = 0; i < 8; ++i) seeds.insert(RandomRunSeed());
    EXPECT_EQ(seeds.size(), 8u);
}

struct TRangeCase {
    std::int64_t low, high;
    bool mustHitBothEnds;  // over the rounds below; only small ranges can promise it
};

// Each instance runs the bounds test for one TRangeCase.
class DrawnPlaceholderRange : public ::testing::TestWithParam<TRangeCase> {};

TEST_P(DrawnPlaceholderRange, StaysWithinBoundsAndReachesBothEnds) {
    const TRangeCase c = GetParam();
    // std::to_string writes INT64_MIN as "-9223372036854775808", so the ends of the 64-bit range
    // must pass CheckPlaceholders too.
    const std::string placeholder = "{" + std::to_string(c.low) + ".." + std::to_string(c.high) + "}";
    ASSERT_EQ(CheckPlaceholders(placeholder), "");
    // Starting least at high and most at low means the first value drawn moves both.
    std::int64_t least = c.high, most = c.low;
    for (std::uint32_t round = 1; round <= 3000; ++round) {
        const std::string expanded = ExpandPlaceholders(placeholder + " " + placeholder, round, RoundSeed(9, round));
        // The second of the two draws is checked, so the bounds hold for a range that follows
        // another on the same line.
        std::int64_t value = Numbers(expanded)[1];
        ASSERT_GE(value, c.low);
        ASSERT_LE(value, c.high);
        least = std::min(least, value);
        most = std::max(most, value);
    }
    if (c.mustHitBothEnds) {
        EXPECT_EQ(least, c.low);
        EXPECT_EQ(most, c.high);
    } else {
        // A wide range is still spread over, not stuck in one corner.
        const std::uint64_t quarter = (static_cast<std::uint64_t>(c.high) - static_cast<std::uint64_t>(c.low)) / 4;
        EXPECT_LT(least, static_cast<std::int64_t>(static_cast<std::uint64_t>(c.low) + quarter));
        EXPECT_GT(most, static_cast<std::int64_t>(static_cast<std::uint64_t>(c.high) - quarter));
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, DrawnPlaceholderRange,
                         ::testing::Values(TRangeCase{1, 2, true}, TRangeCase{-5, 5, true}, TRangeCase{0, 99, true},
                                           TRangeCase{-1, 0, true}, TRangeCase{INT64_MAX - 3, INT64_MAX, true},
                                           TRangeCase{INT64_MIN, INT64_MIN + 2, true}, TRangeCase{1, 100000, false},
                                           TRangeCase{INT64_MIN, INT64_MAX, false}, TRangeCase{INT64_MIN, 0, false},
                                           TRangeCase{-1, INT64_MAX, false}),
                         [](const ::testing::TestParamInfo<TRangeCase>& info) {
                             // Cases are named by index, because GoogleTest names allow only
                             // letters, digits and underscores, and the bounds contain minus
                             // signs.
                             return "case" + std::to_string(info.index);
                         });

TEST(ExpandPlaceholders, DrawsEveryValueOfASmallRangeAboutEquallyOften) {
    int counts[6] = {};
    for (std::uint32_t round = 0; round < 6000; ++round)
        ++counts[Numbers(ExpandPlaceholders("{0..5}", round, RoundSeed(1, round)))[0]];
    for (int count : counts) {
        // 6000 rounds over 6 values give about 1000 each, and each count must stay between 850 and
        // 1150.
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST(CheckPlaceholders, NamesThePlaceholderThatCannotBeUsed) {
    struct TCase {
        std::string line, problem;
    };
    const std::vector<TCase> cases = {
        {"gen {5..2}", "{5..2}: the lower end is above the upper end"},
        {"gen {-1..-2} {5..2}", "{-1..-2}: the lower end is above the upper end"},
        {"gen {1..99999999999999999999}",
         "{1..99999999999999999999}: 99999999999999999999 does not fit in a signed 64-bit integer"},
        {"{-9223372036854775809..0}",
         "{-9223372036854775809..0}: -9223372036854775809 does not fit in a signed 64-bit integer"},
        {"{1..5} {9223372036854775808..9223372036854775808}",
         "{9223372036854775808..9223372036854775808}: 9223372036854775808 does not fit in a signed 64-bit integer"},
        {"{-9223372036854775808..9223372036854775807}", ""},
        {"{round} {seed} {seed64} {1..5}", ""},
    };
    // The message names the first bad placeholder, even when others follow. One below INT64_MIN
    // and one above INT64_MAX are refused, while the full signed range is accepted.
    for (const TCase& c : cases) EXPECT_EQ(CheckPlaceholders(c.line), c.problem) << c.line;
}

TEST(ExpandPlaceholders, LeavesARefusedRangeAsTypedWithoutDrawing) {
    std::uint64_t seed = RoundSeed(3, 3);
    std::string good = ExpandPlaceholders("{1..1000000}", 3, seed);
    // A refused range stays as typed and takes no draw, so the range after it gets the same value
    // it would get if it came first.
    EXPECT_EQ(ExpandPlaceholders("{5..2} {1..1000000}", 3, seed), "{5..2} " + good);
}

}  // namespace
}  // namespace tavro
