/*
 * Leaves a word bare when every character is a letter, a digit or one of a short list of marks,
 * and otherwise wraps it in single quotes for a POSIX shell; joining for the tool's own command
 * lines is handed to the platform layer.
 */
#include "engine/shell_quote.h"

#include "engine/platform/command_words.h"

namespace tavro {

namespace {

bool IsPlain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-+.,/:=@%^").find(c) != std::string_view::npos;
}

}  // namespace

std::string QuoteWord(const std::string& word) {
    // An empty word starts as not plain, so it comes out as '' and still splits back into one
    // empty word.
    bool plain = !word.empty();
    for (char c : word) plain = plain && IsPlain(c);
    if (plain) return word;
    std::string out = "'";
    // A single quote cannot stand inside single quotes, so it closes the quote, adds an escaped
    // quote and reopens: it's becomes 'it'\''s'.
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string JoinQuoted(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + QuoteWord(word);
    return out;
}

// By the rules of the system's command lines, which the tool splits by.
std::string JoinQuotedForCommandLine(const std::vector<std::string>& words) {
    return platform::JoinCommandWords(words);
}

}  // namespace tavro
