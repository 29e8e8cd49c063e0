#include "engine/programs/shell_quote.h"

#include "engine/platform/command_words.h"

namespace tavro {

std::string JoinQuoted(const std::vector<std::string>& words) { return platform::JoinForShell(words); }

// By the rules of the system's command lines, which the tool splits by.
std::string JoinQuotedForCommandLine(const std::vector<std::string>& words) {
    return platform::JoinCommandWords(words);
}

}  // namespace tavro
