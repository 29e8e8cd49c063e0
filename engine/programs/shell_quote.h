// Writing words back as command-line text that splits into exactly them again,
// both for the tool's own splitting and for the user's shell.
#pragma once

#include <string>
#include <vector>

namespace tavro {

// The words quoted for the user's shell and joined by single blanks: as typed,
// or in single quotes when a word holds anything but letters, digits and
// _ - + . , / : = @ % ^ (braces are quoted, as a shell would expand {1..5});
// on Windows in the C runtime's double quotes.
std::string JoinQuoted(const std::vector<std::string>& words);

// The same for tavro's own command lines, which expand nothing and follow the
// system's rules (a POSIX shell's quoting, or the C runtime's on Windows), so
// that braces stay bare and a placeholder's value reads as a plain word.
std::string JoinQuotedForCommandLine(const std::vector<std::string>& words);

}  // namespace tavro
