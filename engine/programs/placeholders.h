// Generator command lines with {round}, {seed}, {seed64} and {a..b} in them.
// Braces work as in a format string: {{ and }} stand for one literal brace,
// and any other brace that is no placeholder is an error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavro {

// Why the placeholders of a command line cannot be used (e.g. "{5..2}: the
// lower end is above the upper end", "{SEED} is no placeholder …"), or an
// empty text.
std::string CheckPlaceholders(const std::string& commandLine);

// Whether the text holds {round}, {seed}, {seed64} or {a..b}.
bool HasPlaceholders(const std::string& commandLine);
// Whether it holds {seed}, {seed64} or {a..b}, whose values come from the seed.
bool UsesSeed(const std::string& commandLine);

// The 64-bit seed of one round: the same for the same run seed and round,
// different from round to round.
std::uint64_t RoundSeed(std::uint64_t runSeed, std::uint32_t round);

// A run seed nobody chose.
std::uint64_t RandomRunSeed();

// The round's seed cut to 0 … 2^31 - 1, so that atoi, stoi, srand and
// Integer.parseInt all take it: what {seed} stands for.
std::uint32_t SmallSeed(std::uint64_t roundSeed);

// The command line with every placeholder replaced: {round} by the round
// number, {seed} by SmallSeed of the round's seed, {seed64} by the whole
// 64-bit round seed, each {a..b} by an integer drawn uniformly from a to b
// (inclusive) from the round's seed, in order of appearance; {{ and }} by one
// brace. Stray braces, which CheckPlaceholders refuses, stay as typed.
std::string ExpandPlaceholders(const std::string& commandLine, std::uint32_t round, std::uint64_t roundSeed);

// A usable {a..b} as it stands in a command line.
struct TRangePlaceholder {
    std::size_t pos = 0, length = 0;
    std::int64_t low = 0, high = 0;
};

// The command line's usable ranges, in order of appearance.
std::vector<TRangePlaceholder> RangePlaceholders(const std::string& commandLine);

}  // namespace tavro
