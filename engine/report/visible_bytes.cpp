/*
 * Escapes bytes for reports. VisibleByte renders any single byte. VisibleText escapes only control
 * bytes and leaves bytes from 128 upward as they are.
 */
#include "engine/report/visible_bytes.h"

namespace tavro {

std::string VisibleByte(unsigned char c) {
    if (c == '\t') return "\\t";
    if (c == 0) return "\\0";
    if (c >= 32 && c < 127) return std::string(1, static_cast<char>(c));
    static const char kHex[] = "0123456789abcdef";
    // The high and low four bits each pick a hex digit, so a line feed becomes "\x0a".
    return {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
}

std::string VisibleText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // Tab and NUL take their short forms, and every other control byte, including a line feed,
        // takes \xNN.
        if (c < 32 || c == 127) out += VisibleByte(c);
        else out += static_cast<char>(c);
    }
    return out;
}

}  // namespace tavro
