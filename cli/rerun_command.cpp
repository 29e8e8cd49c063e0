/*
 * Builds the command that repeats one round. Each argument is checked against a table of options
 * that pick rounds, spread work or shape the output. Those that match are dropped together with
 * their values. Fixed options naming the seed and the round are then appended, and the whole line
 * is shell-quoted.
 */
#include "cli/rerun_command.h"

#include <string_view>

#include "engine/programs/shell_quote.h"

namespace tavro::cli {

namespace {

struct TDropped {
    std::string_view name;
    bool takesValue;
};

// takesValue means the value may come as the next argument, which is then dropped too, or joined
// after '='.
constexpr TDropped kDropped[] = {
    {"--seed", true},  {"--first-round", true}, {"--rounds", true},           {"--jobs", true},
    {"--keep", true},  {"--keep-max", true},    {"--save-result", true},      {"--quiet", false},
    {"--json", false}, {"--explain", false},    {"--stop-on-failure", false}, {"--campaign", true},
};

}  // namespace

std::string RerunCommand(const std::vector<std::string>& arguments, std::optional<std::uint64_t> seed,
                         std::uint32_t round) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        bool drop = false;
        // The '=' must follow the name at once, so "--keep-max=3" is not taken for "--keep". A
        // flag such as --quiet matches only as the whole word.
        for (const TDropped& dropped : kDropped) {
            if (argument == dropped.name) {
                drop = true;
                // This skips the separate value, so "--jobs 4" loses both words.
                if (dropped.takesValue) ++i;
            } else if (dropped.takesValue && argument.size() > dropped.name.size() &&
                       argument.compare(0, dropped.name.size(), dropped.name) == 0 &&
                       argument[dropped.name.size()] == '=') {
                drop = true;
            }
        }
        if (!drop) kept.push_back(argument);
    }
    if (seed) kept.insert(kept.end(), {"--seed", std::to_string(*seed)});
    // For example, "--gen g --jobs=4 --rounds 50" with seed 7 and round 12 becomes "--gen g --seed
    // 7 --first-round 12 --rounds 1 --explain" before quoting.
    kept.insert(kept.end(), {"--first-round", std::to_string(round), "--rounds", "1", "--explain"});
    // Pasted back into the user's shell, so quoted by its rules (a POSIX
    // shell would expand a bare {1..5}).
    return JoinQuoted(kept);
}

}  // namespace tavro::cli
