// --tests DIR: the folder's inputs become the rounds, round N reading the Nth.
#pragma once

#include <string>

#include "cli/cli_options.h"

namespace tavro::cli {

// Lists the inputs and settles how many rounds run: all from --first-round
// on, unless --rounds says fewer. Returns the fault, or "".
std::string SetUpReplay(TCliOptions& options);

}  // namespace tavro::cli
