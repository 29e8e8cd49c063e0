// Splitting a command line into the program and its arguments by the rules
// of the system's own command lines: a POSIX shell's quoting (with no
// expansion of any kind) here, the C runtime's rules on Windows.
#pragma once

#include <string>
#include <vector>

namespace tavro::platform {

struct TCommandWords {
    std::vector<std::string> words;  // empty when the text could not be split
    std::string error;               // why not, e.g. "empty command line"
};

TCommandWords SplitCommandWords(const std::string& text);

// The words as one command line that SplitCommandWords gives back exactly,
// each as it is when it needs no quoting; braces stay bare.
std::string JoinCommandWords(const std::vector<std::string>& words);

// The words as a line to paste into the user's shell: a POSIX shell's single
// quotes (braces quoted, as a shell would expand {1..5}); on Windows the C
// runtime's double quotes, which cmd and PowerShell both pass on.
std::string JoinForShell(const std::vector<std::string>& words);

}  // namespace tavro::platform
