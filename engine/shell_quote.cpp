#include "engine/shell_quote.h"

namespace tavro {

namespace {

bool IsPlain(char c, bool bracesArePlain) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-+.,/:=@%^").find(c) != std::string_view::npos ||
           (bracesArePlain && (c == '{' || c == '}'));
}

std::string Quote(const std::string& word, bool bracesArePlain) {
    bool plain = !word.empty();
    for (char c : word) plain = plain && IsPlain(c, bracesArePlain);
    if (plain) return word;
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string Join(const std::vector<std::string>& words, bool bracesArePlain) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + Quote(word, bracesArePlain);
    return out;
}

}  // namespace

std::string QuoteWord(const std::string& word) { return Quote(word, false); }
std::string JoinQuoted(const std::vector<std::string>& words) { return Join(words, false); }
std::string JoinQuotedForCommandLine(const std::vector<std::string>& words) { return Join(words, true); }

}  // namespace tavro
