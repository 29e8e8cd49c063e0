/*
 * Suggests a shown long option for each word the parser left over that looks like a misspelt
 * option. SuggestionsForUnknown collects the long names of every option that has a group. It hands
 * each leftover word to NearestOption, which strips the dashes and any "=value", lowercases what
 * is left and keeps the known name at the smallest edit distance within its limit. EditDistance is
 * the plain Levenshtein count, where putting in, taking out or changing a character each costs
 * one.
 */
#include "cli/option_suggestion.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace tavro::cli {

namespace {

std::string Lowered(std::string text) {
    // The cast through unsigned char comes first, because std::tolower on a negative char is
    // undefined.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::size_t EditDistance(const std::string& a, const std::string& b) {
    // One row of the table at a time: row[j] is the distance from a's first
    // i characters to b's first j.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three terms are a character taken from a, one put in, or a match or change. For
            // example, "round" to "rounds" ends at 1, one insertion.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string NearestOption(const std::string& word, const std::vector<std::string>& known) {
    const std::size_t dashes = word.find_first_not_of('-');
    // A word with no leading dash is an argument rather than an option, and one made only of
    // dashes names nothing.
    if (dashes == 0 || dashes == std::string::npos) return {};
    // With no '=', find gives npos and substr takes the rest, so both "--Round" and "--Round=5"
    // give "round".
    const std::string name = Lowered(word.substr(dashes, word.find('=') - dashes));
    if (name.empty()) return {};
    // Two edits at most, and fewer than the word has letters: "--x" is no
    // misspelling of "--jobs".
    const std::size_t allowed = std::min<std::size_t>(2, name.size() - 1);
    std::string best;
    // Starting one past the limit means a candidate is chosen only when it is within the limit.
    // The strict less-than keeps the earliest of equally near names.
    std::size_t bestDistance = allowed + 1;
    for (const std::string& candidate : known) {
        const std::size_t distance = EditDistance(name, candidate);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

std::vector<std::string> SuggestionsForUnknown(const CLI::App& app) {
    std::vector<std::string> known;
    for (const CLI::Option* option : app.get_options()) {
        // --completion is given the empty group, so it is never suggested.
        if (option->get_group().empty()) continue;  // hidden
        for (const std::string& name : option->get_lnames()) known.push_back(name);
    }
    std::vector<std::string> lines;
    for (const std::string& word : app.remaining()) {
        const std::string nearest = NearestOption(word, known);
        if (!nearest.empty())
            lines.push_back("unknown option " + word.substr(0, word.find('=')) + "; did you mean --" + nearest + "?");
    }
    return lines;
}

}  // namespace tavro::cli
