// The run options that cannot be had together, and what some of them imply.
// Shared by tavro and the window, so that both refuse the same combinations;
// each says it in the names its user sees.
#pragma once

#include <string>

#include "engine/run/run_options.h"

namespace tavro {

// How a front end calls the options the checks name.
struct TOptionNames {
    std::string interactor, checker, compare, findSlowest, shrink, stopOnFailure;
};

// Why these options cannot be used together, or "".
std::string OptionConflict(const TRunOptions& run, const TOptionNames& names);

// Why a checker cannot be had with the built-in comparison the user chose, or
// "": the checker gives the verdict. `comparisonChosen` is the front end's own
// rule (tavro refuses any --compare, the window only a mode other than bytes).
std::string CheckerConflict(bool checker, bool comparisonChosen, const std::string& checkerName,
                            const std::string& comparisonName);

// A shrink starts from the first failing round, and the run ends with it.
void SettleImpliedOptions(TRunOptions& run);

}  // namespace tavro
