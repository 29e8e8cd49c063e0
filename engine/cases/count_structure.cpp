/*
 * Guesses which integers in a test input count other parts of it: lines that follow, records,
 * tokens on a line, or characters of a token. This lets a shrinker remove parts and keep the
 * counts true. Lines are handled with their own '\n' kept, as SplitLines makes them. FindCounters
 * finds the counters once. WithoutLinesCounted, WithTokensCounted and WithCharsCounted then take
 * those counters along with an edit, and give back the rewritten lines, or nothing when no count
 * had to change.
 */
#include "engine/cases/count_structure.h"

#include <algorithm>
#include <charconv>

namespace tavro {

// Splits only on space, tab and newline, so a '\r' stays on the last token: "3 4\r\n" gives "3"
// and "4\r".
std::vector<std::string> LineTokens(const std::string& line) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while ((pos = line.find_first_not_of(" \t\n", pos)) != std::string::npos) {
        std::size_t end = line.find_first_of(" \t\n", pos);
        if (end == std::string::npos) end = line.size();
        out.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

std::string LineOfTokens(const std::vector<std::string>& tokens, const std::string& original) {
    std::string out;
    // Rebuilding joins the tokens with single spaces, so the original spacing is lost; only a
    // trailing newline is kept.
    for (std::size_t i = 0; i < tokens.size(); ++i) out += (i ? " " : "") + tokens[i];
    if (!original.empty() && original.back() == '\n') out += '\n';
    return out;
}

// Each piece keeps its '\n', and only the last may lack one: "a\nb" gives "a\n" and "b". Empty
// text gives no lines, and JoinLines puts the pieces back byte for byte.
TTextLines SplitLines(const std::string& text) {
    TTextLines out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        out.push_back(text.substr(start, end - start));
        start = end;
    }
    return out;
}

std::string JoinLines(const TTextLines& lines) {
    std::string out;
    for (const std::string& line : lines) out += line;
    return out;
}

std::optional<std::int64_t> PlainInteger(const std::string& token) {
    // At most 20 characters. from_chars rejects overflow, a '+' sign and any trailing text.
    if (token.empty() || token.size() > 20) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    // "0" and "-0" pass, while "007" and "-05" are refused.
    if (token[0] == '-' ? token.size() > 2 && token[1] == '0' : token.size() > 1 && token[0] == '0')
        return std::nullopt;  // "007" is a name, not a count
    return value;
}

namespace {

using TTokens = std::vector<std::vector<std::string>>;

// One record of a block: a line, and when a number on it counts what comes
// next, that too. Returns where the record ends.
std::size_t ParseRecord(const TTokens& tokens, std::size_t i, std::size_t end, std::vector<TCounter>& out) {
    const std::vector<std::string>& here = tokens[i];
    std::vector<std::pair<std::size_t, std::int64_t>> numbers;
    for (std::size_t j = 0; j < here.size(); ++j)
        if (auto v = PlainInteger(here[j]); v && *v >= 1) numbers.push_back({j, *v});
    if (numbers.empty()) return i + 1;
    const std::size_t rest = end - i - 1;
    // A number alone on its line over a line of as many tokens counts those,
    // though it may equal the lines left too.
    if (here.size() == 1 && rest >= 1 && static_cast<std::uint64_t>(numbers[0].second) == tokens[i + 1].size()) {
        // For example, "3" over "a b c" counts the tokens of the next line, even when 3 lines are
        // also left in the block.
        out.push_back({i, 0, numbers[0].second, TCountOf::TokensOfLine, i + 1, i + 2, {}});
        return i + 2;
    }
    // Counting every line left in the block, the last number first: the m of "n m".
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it)
        if (static_cast<std::uint64_t>(it->second) == rest) {
            // For example, "2 3" followed by the block's 3 remaining lines marks the 3 as counting
            // them, up to the block's end.
            out.push_back({i, it->first, it->second, TCountOf::Lines, i + 1, end, {}});
            return end;
        }
    if (numbers.front().first == 0 && static_cast<std::uint64_t>(numbers.front().second) == here.size() - 1 &&
        here.size() > 1) {
        // For example, in "3 5 6 7" the leading 3 counts the tokens after it on its own line.
        out.push_back({i, 0, numbers.front().second, TCountOf::TokensAfter, i, i + 1, {}});
        return i + 1;
    }
    if (rest >= 1) {
        const std::size_t next = tokens[i + 1].size();
        for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
            if (static_cast<std::uint64_t>(it->second) == next) {
                out.push_back({i, it->first, it->second, TCountOf::TokensOfLine, i + 1, i + 2, {}});
                return i + 2;
            }
            if (next == 1 && static_cast<std::uint64_t>(it->second) == tokens[i + 1][0].size() &&
                !PlainInteger(tokens[i + 1][0])) {
                // For example, "5" over "hello" counts that token's characters; a next token that
                // is itself an integer is not taken for a string.
                out.push_back({i, it->first, it->second, TCountOf::CharsOfToken, i + 1, i + 2, {}});
                return i + 2;
            }
        }
        // Some of the lines that follow, and then more of the block.
        for (auto it = numbers.rbegin(); it != numbers.rend(); ++it)
            if (static_cast<std::uint64_t>(it->second) < rest && here.size() <= 2) {
                const std::size_t last = i + 1 + static_cast<std::size_t>(it->second);
                out.push_back({i, it->first, it->second, TCountOf::Lines, i + 1, last, {}});
                return last;
            }
    }
    // No count was recognised, so the record is this line alone.
    return i + 1;
}

std::vector<std::size_t> ParseBlock(const TTokens& tokens, std::size_t begin, std::size_t end,
                                    std::vector<TCounter>& out) {
    std::vector<std::size_t> starts;
    // Returns the first line of each record, which the Records counter later uses to tell when a
    // whole record is gone.
    for (std::size_t i = begin; i < end;) {
        starts.push_back(i);
        i = ParseRecord(tokens, i, end, out);
    }
    return starts;
}

}  // namespace

std::vector<TCounter> FindCounters(const TTextLines& lines) {
    TTokens tokens;
    for (const std::string& line : lines) tokens.push_back(LineTokens(line));
    std::vector<TCounter> out;
    if (tokens.empty()) return out;
    // A test count: one number alone on the first line, and as many records after it.
    if (tokens[0].size() == 1 && lines.size() > 2) {
        if (auto t = PlainInteger(tokens[0][0]); t && *t >= 1) {
            std::vector<TCounter> inner;
            std::vector<std::size_t> starts = ParseBlock(tokens, 1, lines.size(), inner);
            if (starts.size() == static_cast<std::uint64_t>(*t) && !inner.empty()) {
                out.push_back({0, 0, *t, TCountOf::Records, 1, lines.size(), starts});
                out.insert(out.end(), inner.begin(), inner.end());
                return out;
            }
        }
    }
    ParseBlock(tokens, 0, lines.size(), out);
    return out;
}

namespace {

void SetToken(TTextLines& lines, std::size_t line, std::size_t token, std::int64_t value) {
    std::vector<std::string> tokens = LineTokens(lines[line]);
    // A token position past the line's end leaves the line unchanged.
    if (token >= tokens.size()) return;
    tokens[token] = std::to_string(value);
    lines[line] = LineOfTokens(tokens, lines[line]);
}

}  // namespace

std::optional<TTextLines> WithoutLinesCounted(const TTextLines& lines, const std::vector<TCounter>& counters,
                                              const std::vector<std::size_t>& removed) {
    // removed must be sorted, because both helpers search it by bisection.
    auto gone = [&](std::size_t i) { return std::binary_search(removed.begin(), removed.end(), i); };
    auto goneIn = [&](std::size_t from, std::size_t to) {
        return static_cast<std::int64_t>(std::lower_bound(removed.begin(), removed.end(), to) -
                                         std::lower_bound(removed.begin(), removed.end(), from));
    };
    TTextLines adjusted = lines;
    bool changed = false;
    for (const TCounter& c : counters) {
        // A counter on a line that is itself removed is not rewritten.
        if (gone(c.line)) continue;
        std::int64_t now = c.value;
        switch (c.of) {
        case TCountOf::Lines: now -= goneIn(c.first, c.last); break;
        case TCountOf::Records:
            for (std::size_t r = 0; r < c.recordStarts.size(); ++r) {
                const std::size_t from = c.recordStarts[r];
                const std::size_t to = r + 1 < c.recordStarts.size() ? c.recordStarts[r + 1] : c.last;
                // A record lowers the count only when every one of its lines is removed.
                if (goneIn(from, to) == static_cast<std::int64_t>(to - from)) --now;
            }
            break;
        case TCountOf::TokensOfLine:
        case TCountOf::CharsOfToken:
            // Removing the counted line sets its count to 0. A TokensAfter count is untouched,
            // because its tokens live on its own line.
            if (gone(c.first)) now = 0;
            break;
        case TCountOf::TokensAfter: break;
        }
        if (now == c.value) continue;
        SetToken(adjusted, c.line, c.token, now);
        changed = true;
    }
    // Nothing comes back when no count changed, even though lines were removed, so the caller can
    // tell a count-aware edit from a plain one.
    if (!changed) return std::nullopt;
    TTextLines out;
    for (std::size_t i = 0; i < adjusted.size(); ++i)
        if (!gone(i)) out.push_back(std::move(adjusted[i]));
    return out;
}

std::optional<TTextLines> WithTokensCounted(const TTextLines& lines, const std::vector<TCounter>& counters,
                                            std::size_t line, const std::vector<std::size_t>& kept) {
    std::vector<std::string> tokens = LineTokens(lines[line]);
    // kept holds the positions of the surviving tokens, in order; dropped is how many went.
    const std::int64_t dropped = static_cast<std::int64_t>(tokens.size() - kept.size());
    TTextLines out = lines;
    bool changed = false;
    std::vector<std::string> left;
    for (std::size_t k : kept) left.push_back(tokens[k]);
    for (const TCounter& c : counters) {
        if (c.of == TCountOf::TokensOfLine && c.first == line && c.line != line) {
            // For example, "3" over "a b c" with one token dropped becomes "2".
            SetToken(out, c.line, c.token, c.value - dropped);
            changed = true;
        } else if (c.of == TCountOf::TokensAfter && c.line == line && !kept.empty() && kept[0] == c.token) {
            left[0] = std::to_string(c.value - dropped);
            changed = true;
        }
    }
    if (!changed) return std::nullopt;
    out[line] = LineOfTokens(left, lines[line]);
    return out;
}

std::optional<TTextLines> WithCharsCounted(const TTextLines& lines, const std::vector<TCounter>& counters,
                                           std::size_t line, const std::string& token) {
    for (const TCounter& c : counters) {
        // Only the first CharsOfToken counter of the line is used. For example, "5" over "hello"
        // with the token "hel" gives "3" over "hel".
        if (c.of != TCountOf::CharsOfToken || c.first != line) continue;
        TTextLines out = lines;
        SetToken(out, c.line, c.token, static_cast<std::int64_t>(token.size()));
        out[line] = LineOfTokens({token}, lines[line]);
        return out;
    }
    return std::nullopt;
}

bool IsCounter(const std::vector<TCounter>& counters, std::size_t line, std::size_t token) {
    // True when any counter, of any kind, sits at that line and token position.
    return std::any_of(counters.begin(), counters.end(),
                       [&](const TCounter& c) { return c.line == line && c.token == token; });
}

}  // namespace tavro
