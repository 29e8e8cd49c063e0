/*
 * Produces the numbers a shrink tries. TSizeWalk hands out offsets from low in unsigned
 * arithmetic, PlainNumbers finds bare decimal words of a command line outside brace groups, and
 * TowardZero picks magnitudes between a passing one and the value's own.
 */
#include "engine/cases/value_shrink.h"

#include <cctype>

namespace tavro {

std::optional<std::int64_t> TSizeWalk::Next() {
    if (done_) return std::nullopt;
    if (started_) {
        // Steps of 1 up to offset 16, then a quarter of the offset (16, 20, 25, 31, 38…);
        // comparing against what is left of span_ ends the walk before offset_ could pass high or
        // overflow.
        const std::uint64_t step = offset_ < 16 ? 1 : offset_ / 4;
        if (span_ - offset_ < step) {
            done_ = true;
            return std::nullopt;
        }
        offset_ += step;
    }
    started_ = true;
    // The first call returns low itself; the unsigned sum wraps back into range even when low is
    // negative.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low_) + offset_);
}

std::vector<TPlainNumber> PlainNumbers(const std::string& line) {
    std::vector<TPlainNumber> out;
    auto boundary = [&](std::size_t i) {
        return i >= line.size() || std::isspace(static_cast<unsigned char>(line[i])) || line[i] == '\'' ||
               line[i] == '"';
    };
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '{') {
            if (i + 1 < line.size() && line[i + 1] == '{') {
                i += 2;
                continue;
            }
            std::size_t close = line.find('}', i);
            // An unclosed brace hides the rest of the line.
            i = close == std::string::npos ? line.size() : close + 1;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(line[i])) && (i == 0 || boundary(i - 1))) {
            std::size_t end = i;
            while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
            // At most 18 digits, so stoll never overflows; a sign or letter touching the run
            // disqualifies it, so "-5" and "x3" yield nothing.
            if (boundary(end) && end - i <= 18) out.push_back({i, end - i, std::stoll(line.substr(i, end - i))});
            i = end;
            continue;
        }
        ++i;
    }
    return out;
}

std::vector<std::int64_t> TowardZero(std::int64_t value, std::uint64_t passing, unsigned count) {
    std::vector<std::int64_t> out;
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    auto with = [&](std::uint64_t m) {
        return negative ? static_cast<std::int64_t>(0 - m) : static_cast<std::int64_t>(m);
    };
    if (passing == 0 && magnitude > 0) {
        out.push_back(0);
        if (magnitude > 1) out.push_back(with(1));
        passing = 1;
        if (magnitude <= 2) return out;
    }
    if (magnitude <= passing + 1) return out;
    const std::uint64_t gap = magnitude - passing;
    for (unsigned k = 1; k <= count; ++k) {
        const std::uint64_t m =
            passing + static_cast<std::uint64_t>(static_cast<unsigned __int128>(gap) * k / (count + 1));
        if (m > passing && m < magnitude && (out.empty() || with(m) != out.back())) out.push_back(with(m));
    }
    return out;
}

}  // namespace tavro
