// Bytes of a program's output written so that a person can read them in a report.
#pragma once

#include <string>

namespace tavro {

// A printable ASCII byte as itself; \t, \0, and \xNN for every other byte.
std::string VisibleByte(unsigned char c);

}  // namespace tavro
