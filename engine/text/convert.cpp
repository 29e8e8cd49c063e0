/*
 * Turns a field's text into a 32-bit integer. After leading spaces and one optional sign it takes
 * either a hexadecimal number after a $, x or 0x prefix, which wraps into 32 bits, or decimal
 * digits, which are range-checked. Any other character fails, and every failure throws
 * EConvertError naming the whole text.
 */
#include "engine/text/convert.h"

namespace tavro {

namespace {

[[noreturn]] void Fail(std::string_view text) {
    throw EConvertError("''" + std::string(text) + "'' is not a valid integer value");
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsHexPrefix(std::string_view rest, std::size_t& prefixLength) {
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        prefixLength = 1;
        return true;
    }
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        prefixLength = 2;
        return true;
    }
    return false;
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    std::size_t prefix = 0;
    if (IsHexPrefix(text.substr(i), prefix)) {
        i += prefix;
        if (i == text.size()) Fail(text);
        std::uint32_t value = 0;
        int significant = 0;
        for (; i < text.size(); ++i) {
            int d = HexDigit(text[i]);
            if (d < 0) Fail(text);
            // Leading zeros are not counted, so "$000000001" parses but nine significant digits
            // fail. "$FFFFFFFF" gives 4294967295, read as -1, and "-$1" gives 0u - 1, also -1.
            if (value != 0 || d != 0) ++significant;
            if (significant > 8) Fail(text);
            value = (value << 4) | static_cast<std::uint32_t>(d);
        }
        if (negative) value = 0u - value;
        return static_cast<std::int32_t>(value);
    }

    if (i == text.size()) Fail(text);
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') Fail(text);
        value = value * 10 + (c - '0');
        // The bound 2147483648 lets "-2147483648" through the loop. "2147483648" passes it too but
        // fails the check after the sign.
        if (value > 2147483648LL) Fail(text);
    }
    if (negative) value = -value;
    if (value > 2147483647LL) Fail(text);
    return static_cast<std::int32_t>(value);
}

std::string WithClosingPeriod(std::string message) {
    // The comparison is on unsigned bytes, so "Failed" and "Why?" get a period, while "done." and
    // "(see above)" do not, and a trailing UTF-8 byte counts as after ".".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

}  // namespace tavro
