// What tavro does between reading its options and round 1: checks and builds
// the programs, then makes the folder for kept cases.
#pragma once

#include <optional>

#include "cli/cli_options.h"

namespace tavro::cli {

// Rewrites the options' command lines to start built programs. Returns the
// exit status when tavro must end here (the fault already printed).
std::optional<int> PrepareRun(TCliOptions& options);

}  // namespace tavro::cli
