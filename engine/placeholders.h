// Generator command lines with {round}, {seed} and {a..b} in them.
#pragma once

#include <cstdint>
#include <string>

namespace tavro {

// Why the placeholders of a command line cannot be used (e.g. "{5..2}: the
// lower end is above the upper end"), or an empty text.
std::string CheckPlaceholders(const std::string& commandLine);

// Whether the text holds {round}, {seed} or {a..b}.
bool HasPlaceholders(const std::string& commandLine);
// Whether it holds {seed} or {a..b}, whose values come from the seed.
bool UsesSeed(const std::string& commandLine);

// The 64-bit seed of one round: the same for the same run seed and round,
// different from round to round.
std::uint64_t RoundSeed(std::uint64_t runSeed, std::uint32_t round);

// A run seed nobody chose.
std::uint64_t RandomRunSeed();

// The command line with every placeholder replaced: {round} by the round
// number, {seed} by the round's seed, each {a..b} by an integer drawn uniformly
// from a to b (inclusive) from the round's seed, in order of appearance.
// Braces that form no placeholder stay as typed.
std::string ExpandPlaceholders(const std::string& commandLine, std::uint32_t round, std::uint64_t roundSeed);

}  // namespace tavro
