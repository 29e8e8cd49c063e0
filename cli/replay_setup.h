// --tests PATH: a folder's inputs become the rounds, round N reading the Nth;
// a single file is the one round's input.
#pragma once

#include <string>

#include "cli/cli_options.h"

namespace tavro::cli {

// Lists the inputs, saying on standard error which *.in entries are left out
// as no regular files, and settles how many rounds run: all from
// --first-round on, unless --rounds says fewer. Returns the fault, or "".
std::string SetUpReplay(TCliOptions& options);

}  // namespace tavro::cli
