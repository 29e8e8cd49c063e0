#include "engine/platform/command_words.h"

namespace tavro::platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The rules of CommandLineToArgvW, which the C runtime's start-up code follows
// too: the program's own name ends at the next quote when it starts with one
// and at a blank otherwise, with no escapes. In the arguments after it:
// 2n backslashes and a quote are n backslashes and a quote that opens or closes
// quoting, 2n+1 backslashes and a quote are n backslashes and a literal quote,
// other backslashes are literal; within quotes, 3n consecutive quotes (the one
// that opened counted) are n literal quotes, 3n+1 are n and close, 3n+2 are
// n+1 and close. Nothing is ever unbalanced: an open quote ends with the text.
TCommandWords SplitCommandWords(const std::string& text) {
    TCommandWords out;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) return {{}, "empty command line"};

    std::string program;
    if (text[i] == '"') {
        const std::size_t close = text.find('"', i + 1);
        program = text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
        i = close == std::string::npos ? text.size() : close + 1;
    } else {
        while (i < text.size() && !IsBlank(text[i])) program += text[i++];
    }
    out.words.push_back(std::move(program));

    std::string word;
    bool inWord = false;
    int quotes = 0;           // 1 while quoted; counts a run of quotes up to 3
    std::size_t slashes = 0;  // backslashes just before, already in `word`
    while (i < text.size() && IsBlank(text[i])) ++i;
    while (i < text.size()) {
        const char c = text[i++];
        if (IsBlank(c) && quotes == 0) {
            out.words.push_back(std::move(word));
            word.clear();
            inWord = false;
            slashes = 0;
            while (i < text.size() && IsBlank(text[i])) ++i;
            continue;
        }
        inWord = true;
        if (c == '\\') {
            word += c;
            ++slashes;
            continue;
        }
        if (c != '"') {
            word += c;
            slashes = 0;
            continue;
        }
        word.resize(word.size() - slashes / 2);
        if (slashes % 2) {
            word.back() = '"';
        } else {
            ++quotes;
        }
        slashes = 0;
        for (; i < text.size() && text[i] == '"'; ++i) {
            if (++quotes == 3) {
                word += '"';
                quotes = 0;
            }
        }
        if (quotes == 2) quotes = 0;
    }
    if (inWord) out.words.push_back(std::move(word));
    return out;
}

std::string JoinCommandWords(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string& word = words[k];
        if (k > 0) out += ' ';
        const bool plain = !word.empty() && word.find_first_of(k == 0 ? " \t" : " \t\n\v\"") == std::string::npos;
        if (plain) {
            out += word;
            continue;
        }
        // The program's name takes no escapes: it only needs the quotes.
        if (k == 0) {
            out += '"' + word + '"';
            continue;
        }
        out += '"';
        std::size_t slashes = 0;
        for (char c : word) {
            if (c == '\\') {
                ++slashes;
                continue;
            }
            // Backslashes before a quote are doubled and the quote escaped.
            out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
            out += c;
            slashes = 0;
        }
        // Before the closing quote, too.
        out.append(2 * slashes, '\\');
        out += '"';
    }
    return out;
}

std::string JoinForShell(const std::vector<std::string>& words) { return JoinCommandWords(words); }

}  // namespace tavro::platform
