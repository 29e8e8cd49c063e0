/*
 * Splits a command line into words by POSIX shell quoting, with no expansion, and joins words back
 * in two ways. SplitCommandWords walks the text once, ending words at blanks and handling
 * backslashes and both kinds of quote; an unmatched quote or a trailing backslash gives no words
 * and an error. JoinCommandWords writes a word bare when every character is plain, braces
 * included, and otherwise in single quotes, so splitting the result gives the same words.
 * JoinForShell does the same but also quotes braces.
 */
#include "engine/platform/command_words.h"

#include <string_view>

namespace tavro::platform {

namespace {

// Only space, tab and newline separate words; any other control byte becomes part of a word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool IsPlain(char c) {
    // Braces count as plain because splitting does no brace expansion, so {a..b} placeholders stay
    // readable when joined.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-+.,/:=@%^{}").find(c) != std::string_view::npos;
}

// Characters a backslash keeps its meaning before inside double quotes.
bool EscapableInDoubleQuotes(char c) { return c == '"' || c == '\\' || c == '$' || c == '`' || c == '\n'; }

}  // namespace

TCommandWords SplitCommandWords(const std::string& text) {
    TCommandWords out;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsBlank(c)) {
            if (inWord) out.words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\\') {
            if (++i == text.size()) return {{}, "backslash at the end of the command line"};
            word += text[i];
        } else if (c == '\'') {
            // Single quotes take everything up to the next single quote literally, backslashes
            // included.
            std::size_t close = text.find('\'', i + 1);
            if (close == std::string::npos) return {{}, "unbalanced single quote"};
            word.append(text, i + 1, close - i - 1);
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i == text.size()) return {{}, "unbalanced double quote"};
                if (text[i] == '"') break;
                // The backslash is dropped only before one of these five characters: "\$x" gives
                // $x, while "\t" keeps both characters.
                if (text[i] == '\\' && i + 1 < text.size() && EscapableInDoubleQuotes(text[i + 1])) ++i;
                word += text[i];
            }
        } else {
            word += c;
        }
    }
    if (inWord) out.words.push_back(std::move(word));
    // Empty or all-blank text gives no words and this error.
    if (out.words.empty()) out.error = "empty command line";
    return out;
}

std::string JoinCommandWords(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) {
        // An empty word is never plain, so it is written as '' and splits back into an empty word.
        bool plain = !word.empty();
        for (char c : word) plain = plain && IsPlain(c);
        if (!out.empty()) out += ' ';
        if (plain) {
            out += word;
            continue;
        }
        out += '\'';
        // A single quote inside is written as '\'', which closes the quoting, adds an escaped
        // quote and reopens it: it's becomes 'it'\''s'.
        for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        out += '\'';
    }
    return out;
}

namespace {

bool IsShellPlain(char c) {
    // The same set as IsPlain without braces, since a shell would expand {1..5}.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-+.,/:=@%^").find(c) != std::string_view::npos;
}

std::string QuoteForShell(const std::string& word) {
    bool plain = !word.empty();
    for (char c : word) plain = plain && IsShellPlain(c);
    if (plain) return word;
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::string JoinForShell(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + QuoteForShell(word);
    return out;
}

}  // namespace tavro::platform
