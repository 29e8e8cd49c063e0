// The integer conversion that the numeric fields go through.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavro {

// A field's text is not an integer; the message names the text.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Leading spaces, one sign, then decimal digits or a hexadecimal number written
// with "$", "x" or "0x" (eight significant digits, 32-bit wrap), nothing after.
// Throws EConvertError: "''<text>'' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// The error display's rule: a message whose last character comes after "."
// gets a closing period.
std::string WithClosingPeriod(std::string message);

}  // namespace tavro
