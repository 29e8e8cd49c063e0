// The command line that runs one round of this run again, and nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavro::cli {

// tavro's own arguments, with what picks rounds, spreads them or changes the
// output taken out (--seed, --first-round, --rounds, --jobs, --keep, --quiet,
// --json, --save-result, --stop-on-failure, --explain, --campaign), and then
// "--seed S --first-round N --rounds 1 --explain" put in; quoted for a shell.
std::string RerunCommand(const std::vector<std::string>& arguments, std::optional<std::uint64_t> seed,
                         std::uint32_t round);

}  // namespace tavro::cli
