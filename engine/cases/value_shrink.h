// The numbers a shrink tries in place of others: sizes walked from small to
// large without ever holding the whole range, the generator's own plain
// numbers, and values on the way toward zero.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavro {

// low, low + 1, … every value for the first 16, then steps growing by a
// quarter, up to high; any range of 64-bit integers, one value at a time.
class TSizeWalk {
public:
    TSizeWalk(std::int64_t low, std::int64_t high)
        : low_(low), span_(static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low)) {}
    // The next value, or nothing once past high.
    std::optional<std::int64_t> Next();
    // How far from low the last value was: under 16 is "small".
    std::uint64_t Offset() const { return offset_; }

private:
    std::int64_t low_;
    std::uint64_t span_;
    std::uint64_t offset_ = 0;
    bool started_ = false, done_ = false;
};

// A number standing alone as a word of a command line, outside braces.
struct TPlainNumber {
    std::size_t pos = 0, length = 0;
    std::int64_t value = 0;
};
std::vector<TPlainNumber> PlainNumbers(const std::string& commandLine);

// Values between 0 and `value` (exclusive), nearest zero first, keeping its
// sign: 0, ±1, then `count` points spread evenly over what is left of the
// way (magnitudes strictly between `passing` and |value|).
std::vector<std::int64_t> TowardZero(std::int64_t value, std::uint64_t passingMagnitude, unsigned count);

}  // namespace tavro
