// The nearest option to one the command line does not know: "--round" was
// most likely meant as "--rounds".
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace tavro::cli {

// The edits (a character put in, taken out or changed) that turn `a` into `b`.
std::size_t EditDistance(const std::string& a, const std::string& b);

// Of `known` (long names without their dashes), the one nearest `word` (as
// typed, "--round" or "--round=5"); "" when none is near enough to be what
// was meant. The first of equals wins.
std::string NearestOption(const std::string& word, const std::vector<std::string>& known);

// For every word of the command line that `app` did not take and that looks
// like an option, a line "unknown option --round; did you mean --rounds?"
// when a shown option is near it.
std::vector<std::string> SuggestionsForUnknown(const CLI::App& app);

}  // namespace tavro::cli
