// Turning the text of a command-line field into the program and its arguments.
#pragma once

#include <string>
#include <vector>

namespace tavro {

struct TParsedCommand {
    std::vector<std::string> argv;  // empty when the text could not be used
    std::string error;              // why not, e.g. "empty command line"
};

// A text that names an existing file as a whole runs that file with no
// arguments (so a browsed path with spaces needs no quotes). Otherwise the text
// is split into words by the system's command-line rules (POSIX: blanks
// separate; '…', "…" and backslash quote) with no expansion of any kind; no
// shell is ever started.
TParsedCommand ParseCommandLine(const std::string& text);

// Only the splitting part, for texts known not to name a file.
TParsedCommand SplitCommandWords(const std::string& text);

}  // namespace tavro
