// The options of the run's extra modes: interactive problems (--interactor),
// shrinking a failing input (--shrink) and the slowest input (--find-slowest).
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "engine/run/run_options.h"

namespace tavro::cli {

void AddExtraModeOptions(CLI::App& app, TRunOptions& run);

// After parsing: what the modes imply, or why they cannot be had together
// ("" when all is well). `standard` is --std, which only an interactive run
// may leave out.
std::string CheckExtraModeOptions(TRunOptions& run, const std::string& standard);

}  // namespace tavro::cli
