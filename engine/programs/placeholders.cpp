#include "engine/programs/placeholders.h"

#include <charconv>
#include <chrono>
#include <random>
#include <string_view>
#include <utility>

namespace tavro {

namespace {

constexpr std::uint64_t kGamma = 0x9e3779b97f4a7c15ull;

// The splitmix64 finaliser: a bijection on 64-bit values that spreads every
// input bit over the whole output.
std::uint64_t Mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// The stream of draws of one round.
class TSplitMix64 {
public:
    explicit TSplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() { return Mix64(state_ += kGamma); }

private:
    std::uint64_t state_;
};

// Lemire's multiply-and-reject: every value of low..high equally likely.
std::int64_t DrawBetween(TSplitMix64& random, std::int64_t low, std::int64_t high) {
    // Unsigned arithmetic, so that the full signed range neither overflows nor divides by zero.
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    std::uint64_t offset = random.Next();
    if (span != UINT64_MAX) {
        const std::uint64_t count = span + 1;
        unsigned __int128 product = static_cast<unsigned __int128>(offset) * count;
        if (static_cast<std::uint64_t>(product) < count) {
            const std::uint64_t threshold = (0 - count) % count;
            while (static_cast<std::uint64_t>(product) < threshold)
                product = static_cast<unsigned __int128>(random.Next()) * count;
        }
        offset = static_cast<std::uint64_t>(product >> 64);
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + offset);
}

enum class TKind { Round, Seed, Seed64, Range };

// One placeholder as it stands in the text; a range's ends are kept as typed
// until they are checked.
struct TPlaceholder {
    TKind kind;
    std::size_t length;
    std::string_view low, high;
};

// A run of decimal digits with an optional minus sign in front; its length, or 0.
std::size_t IntegerLength(std::string_view text) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    std::size_t digits = i;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    return digits > i ? digits : 0;
}

// "{a..b}" at the start of the text.
bool MatchRange(std::string_view text, TPlaceholder& out) {
    std::size_t lowLength = IntegerLength(text.substr(1));
    if (lowLength == 0 || text.substr(1 + lowLength, 2) != "..") return false;
    std::size_t highStart = 1 + lowLength + 2;
    std::size_t highLength = IntegerLength(text.substr(highStart));
    if (highLength == 0 || text.substr(highStart + highLength, 1) != "}") return false;
    out = {TKind::Range, highStart + highLength + 1, text.substr(1, lowLength), text.substr(highStart, highLength)};
    return true;
}

// The placeholder that starts at the text's first character, if any.
bool MatchAt(std::string_view text, TPlaceholder& out) {
    if (text.empty() || text[0] != '{') return false;
    for (auto [name, kind] :
         {std::pair{std::string_view("{round}"), TKind::Round}, std::pair{std::string_view("{seed}"), TKind::Seed},
          std::pair{std::string_view("{seed64}"), TKind::Seed64}}) {
        if (text.starts_with(name)) {
            out = {kind, name.size(), {}, {}};
            return true;
        }
    }
    return MatchRange(text, out);
}

// What a stray brace reads as in an error: up to its closing brace, or to the
// next blank when it has none.
std::string StrayFragment(std::string_view text) {
    std::size_t end = text.find_first_of("} \t\n", 1);
    if (end != std::string_view::npos && text[end] == '}') return std::string(text.substr(0, end + 1));
    return std::string(text.substr(0, end));
}

// Walks the text front to back like a format string: {{ and }} are literal
// braces, a placeholder calls visit(position, placeholder), and any other
// brace calls stray(position). Literal text is what lies between those.
template <typename TVisit, typename TLiteral, typename TStray>
void Scan(std::string_view text, TVisit&& visit, TLiteral&& literal, TStray&& stray) {
    std::size_t copied = 0;
    for (std::size_t pos = text.find_first_of("{}"); pos != std::string_view::npos;
         pos = text.find_first_of("{}", pos)) {
        literal(text.substr(copied, pos - copied));
        TPlaceholder found;
        if (pos + 1 < text.size() && text[pos + 1] == text[pos]) {
            literal(text.substr(pos, 1));
            pos += 2;
        } else if (MatchAt(text.substr(pos), found)) {
            visit(pos, found);
            pos += found.length;
        } else {
            stray(pos);
            pos += 1;
        }
        copied = pos;
    }
    literal(text.substr(copied));
}

template <typename TVisit>
void ForEachPlaceholder(std::string_view text, TVisit&& visit) {
    Scan(
        text, visit, [](std::string_view) {}, [](std::size_t) {});
}

bool ParseInt64(std::string_view text, std::int64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// A range's two ends, or why they cannot be used (the text as typed names it).
bool RangeEnds(std::string_view typed, const TPlaceholder& range, std::int64_t& low, std::int64_t& high,
               std::string* problem) {
    for (auto [text, value] : {std::pair{range.low, &low}, std::pair{range.high, &high}}) {
        if (!ParseInt64(text, *value)) {
            if (problem)
                *problem = std::string(typed) + ": " + std::string(text) + " does not fit in a signed 64-bit integer";
            return false;
        }
    }
    if (low > high) {
        if (problem) *problem = std::string(typed) + ": the lower end is above the upper end";
        return false;
    }
    return true;
}

}  // namespace

std::string CheckPlaceholders(const std::string& commandLine) {
    std::string problem;
    const std::string_view text(commandLine);
    Scan(
        text,
        [&](std::size_t pos, const TPlaceholder& found) {
            std::int64_t low, high;
            if (problem.empty() && found.kind == TKind::Range)
                RangeEnds(text.substr(pos, found.length), found, low, high, &problem);
        },
        [](std::string_view) {},
        [&](std::size_t pos) {
            if (!problem.empty()) return;
            if (text[pos] == '}') {
                problem = "a } that closes no placeholder; write }} for a literal brace";
                return;
            }
            const std::string fragment = StrayFragment(text.substr(pos));
            problem = fragment.back() == '}'
                          ? fragment +
                                " is no placeholder (there are {round}, {seed}, {seed64} and {a..b}); "
                                "write {{ and }} for literal braces"
                          : fragment + " is not closed; write {{ for a literal brace";
        });
    return problem;
}

bool HasPlaceholders(const std::string& commandLine) {
    bool any = false;
    ForEachPlaceholder(commandLine, [&](std::size_t, const TPlaceholder&) { any = true; });
    return any;
}

bool UsesSeed(const std::string& commandLine) {
    bool seeded = false;
    ForEachPlaceholder(commandLine, [&](std::size_t, const TPlaceholder& found) {
        if (found.kind != TKind::Round) seeded = true;
    });
    return seeded;
}

std::uint64_t RoundSeed(std::uint64_t runSeed, std::uint32_t round) {
    // kGamma is odd, so distinct rounds give distinct sums, and Mix64 keeps them
    // distinct. The run seed is mixed first so that nearby run seeds do not
    // give the same rounds shifted by one.
    return Mix64(Mix64(runSeed) + kGamma * (static_cast<std::uint64_t>(round) + 1));
}

std::uint64_t RandomRunSeed() {
    std::uint64_t seed = 0;
    try {
        std::random_device device;
        seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // No entropy source: the clock still gives a seed nobody chose.
    }
    auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return Mix64(seed ^ static_cast<std::uint64_t>(ticks));
}

std::uint32_t SmallSeed(std::uint64_t roundSeed) {
    // The top bits: the finaliser spreads every input bit over them as well.
    return static_cast<std::uint32_t>(roundSeed >> 33);
}

std::string ExpandPlaceholders(const std::string& commandLine, std::uint32_t round, std::uint64_t roundSeed) {
    TSplitMix64 random(roundSeed);
    const std::string_view text(commandLine);
    std::string out;
    Scan(
        text,
        [&](std::size_t pos, const TPlaceholder& found) {
            std::int64_t low = 0, high = 0;
            switch (found.kind) {
            case TKind::Round: out += std::to_string(round); return;
            case TKind::Seed: out += std::to_string(SmallSeed(roundSeed)); return;
            case TKind::Seed64: out += std::to_string(roundSeed); return;
            case TKind::Range:
                // A range that CheckPlaceholders would refuse is left as typed and draws nothing.
                if (!RangeEnds(text.substr(pos, found.length), found, low, high, nullptr))
                    out += text.substr(pos, found.length);
                else out += std::to_string(DrawBetween(random, low, high));
                return;
            }
        },
        [&](std::string_view literal) { out += literal; }, [&](std::size_t pos) { out += text[pos]; });
    return out;
}

std::vector<TRangePlaceholder> RangePlaceholders(const std::string& commandLine) {
    std::vector<TRangePlaceholder> out;
    const std::string_view text(commandLine);
    ForEachPlaceholder(text, [&](std::size_t pos, const TPlaceholder& found) {
        TRangePlaceholder range{pos, found.length, 0, 0};
        if (found.kind == TKind::Range &&
            RangeEnds(text.substr(pos, found.length), found, range.low, range.high, nullptr))
            out.push_back(range);
    });
    return out;
}

}  // namespace tavro
