// The numbers of a contest input that count what follows them: the n of
// "n, then n numbers", the m of "n m, then m edges", a test count t before t
// cases. Found from the input alone, so that a candidate that removes what
// they count can say so and stay an input the programs read as meant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavro {

// An input as lines (each with its line feed, so joining gives it back).
using TTextLines = std::vector<std::string>;

std::vector<std::string> LineTokens(const std::string& line);
// The line with its tokens joined by single spaces, its line feed kept.
std::string LineOfTokens(const std::vector<std::string>& tokens, const std::string& original);
TTextLines SplitLines(const std::string& text);
std::string JoinLines(const TTextLines& lines);
// A decimal integer as typed: an optional minus and digits, within 64 bits.
std::optional<std::int64_t> PlainInteger(const std::string& token);

enum class TCountOf {
    Lines,         // the lines first..last-1
    Records,       // the records starting at recordStarts, up to last
    TokensOfLine,  // the tokens of line `first`
    TokensAfter,   // the tokens after it on its own line
    CharsOfToken,  // the characters of the one token of line `first`
};

struct TCounter {
    std::size_t line = 0, token = 0;  // where the count stands
    std::int64_t value = 0;
    TCountOf of = TCountOf::Lines;
    std::size_t first = 0, last = 0;
    std::vector<std::size_t> recordStarts;
};

std::vector<TCounter> FindCounters(const TTextLines& lines);

// The lines without those in `removed` (sorted), with every count whose
// section lost lines lowered to match; nothing when no count changes.
std::optional<TTextLines> WithoutLinesCounted(const TTextLines& lines, const std::vector<TCounter>& counters,
                                              const std::vector<std::size_t>& removed);

// Line `line` keeps only the tokens in `kept` (sorted indices); the counts of
// its tokens lowered to match; nothing when no count changes.
std::optional<TTextLines> WithTokensCounted(const TTextLines& lines, const std::vector<TCounter>& counters,
                                            std::size_t line, const std::vector<std::size_t>& kept);

// Token 0 of line `line` became `token`: its count of characters, if any, set.
std::optional<TTextLines> WithCharsCounted(const TTextLines& lines, const std::vector<TCounter>& counters,
                                           std::size_t line, const std::string& token);

// Whether a count stands at this token (so it is no value to make smaller).
bool IsCounter(const std::vector<TCounter>& counters, std::size_t line, std::size_t token);

}  // namespace tavro
