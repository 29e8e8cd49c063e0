/*
 * Turns menu texts into values, refusing out-of-range ones with a std::runtime_error that quotes
 * the text. Integer values go through StrToInt; the epsilon and the stack limit are read from the
 * trimmed text.
 */
#include "app/menu_values.h"

#include <charconv>
#include <stdexcept>

#include "engine/run/judge_limits.h"
#include "engine/run/run_options.h"
#include "engine/text/convert.h"

namespace tavro::app {

namespace {

std::string Trimmed(const std::string& text) {
    // Only spaces and tabs are trimmed, and an all-blank text becomes "".
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

double FloatEpsFromText(const std::string& text) {
    const std::string eps = Trimmed(text);
    double value = -1;
    auto [end, error] = std::from_chars(eps.data(), eps.data() + eps.size(), value);
    // !(value >= 0) also refuses NaN; 1e300 and beyond (infinity) call every number the same.
    if (error != std::errc() || end != eps.data() + eps.size() || !(value >= 0) || value >= 1e300)
        throw std::runtime_error("''" + eps + "'' is not a number of at least 0");
    return value;
}

std::uint32_t ShrinkSecondsFromText(const std::string& text) {
    const std::string refusal =
        "''" + text + "'' is not a number of seconds from 1 to " + std::to_string(kMaxShrinkTimeSeconds);
    const std::int32_t seconds = StrToInt(text);
    // Once a value below 1 is refused, it is positive, so the unsigned comparison sees its own
    // value.
    if (seconds < 1 || static_cast<std::uint32_t>(seconds) > kMaxShrinkTimeSeconds) throw std::runtime_error(refusal);
    return static_cast<std::uint32_t>(seconds);
}

std::uint32_t CpuTimeLimitFromText(const std::string& text) {
    const std::string refusal =
        "''" + text + "'' is not a number of milliseconds from 1 to " + std::to_string(kMaxCpuTimeLimitMs);
    const std::int32_t value = StrToInt(text);
    if (value < 1 || static_cast<std::uint32_t>(value) > kMaxCpuTimeLimitMs) throw std::runtime_error(refusal);
    return static_cast<std::uint32_t>(value);
}

std::uint64_t MegabytesFromText(const std::string& text) {
    const std::string refusal = "''" + text + "'' is not a number of megabytes above 0";
    const std::int32_t value = StrToInt(text);
    // Only the lower bound is checked; any positive int32 passes.
    if (value <= 0) throw std::runtime_error(refusal);
    return static_cast<std::uint64_t>(value);
}

std::string StackLimitFromText(const std::string& text) {
    const std::string value = Trimmed(text);
    // The text is taken as it is once ParseStackLimitBytes accepts it; the value it gives is not
    // used here.
    if (!ParseStackLimitBytes(value))
        throw std::runtime_error("''" + value + "'' is not a number of megabytes from 1 to 1048576, or unlimited");
    return value;
}

// No range check is made: -1 comes back as 4294967295.
std::uint32_t TimeLimitFromText(const std::string& text) { return static_cast<std::uint32_t>(StrToInt(text)); }

}  // namespace tavro::app
