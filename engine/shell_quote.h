// Writing words back as command-line text that splits into exactly them again,
// both for the tool's own splitting and for a POSIX shell.
#pragma once

#include <string>
#include <vector>

namespace tavro {

// The word as typed, or in single quotes when it holds anything but letters,
// digits and _ - + . , / : = @ % ^.
std::string QuoteWord(const std::string& word);

// The words quoted and joined by single blanks.
std::string JoinQuoted(const std::vector<std::string>& words);

}  // namespace tavro
