// Writing words back as command-line text that splits into exactly them again,
// both for the tool's own splitting and for a POSIX shell.
#pragma once

#include <string>
#include <vector>

namespace tavro {

// For a shell: the word as typed, or in single quotes when it holds anything
// but letters, digits and _ - + . , / : = @ % ^ (braces are quoted, as a
// shell would expand {1..5}).
std::string QuoteWord(const std::string& word);
// The words quoted for a shell and joined by single blanks.
std::string JoinQuoted(const std::vector<std::string>& words);

// The same for tavro's own command lines, which expand nothing and follow the
// system's rules (a POSIX shell's quoting, or the C runtime's on Windows), so
// that braces stay bare and a placeholder's value reads as a plain word.
std::string JoinQuotedForCommandLine(const std::vector<std::string>& words);

}  // namespace tavro
