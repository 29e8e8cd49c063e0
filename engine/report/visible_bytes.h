// Bytes of a program's output written so that a person can read them in a report.
#pragma once

#include <string>

namespace tavro {

// A printable ASCII byte as itself; \t, \0, and \xNN for every other byte.
std::string VisibleByte(unsigned char c);

// A name or command on one report line: every control byte (below 32, and
// 127) as VisibleByte shows it, every other byte as it is, so UTF-8 stays
// readable and a line feed in a file name cannot break the report's lines.
std::string VisibleText(const std::string& text);

}  // namespace tavro
