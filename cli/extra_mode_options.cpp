#include "cli/extra_mode_options.h"

#include <limits>

namespace tavro::cli {

void AddExtraModeOptions(CLI::App& app, TRunOptions& run) {
    app.add_option("--interactor", run.interactor,
                   "interactive problem: run CMD input output [answer] wired to the contestant's program; "
                   "its exit code is the verdict (testlib)")
        ->type_name("CMD");
    app.add_flag("--shrink", run.shrink,
                 "after the first failing round, look for a smaller input that fails the same way");
    app.add_option("--shrink-time", run.shrinkTimeSeconds, "how long --shrink may search, in seconds (default 30)")
        ->check(CLI::Range(1u, 86400u))
        ->type_name("SECONDS");
    app.add_flag("--find-slowest", run.findSlowest,
                 "run every round and keep the input on which the contestant used the most CPU time");
}

std::string CheckExtraModeOptions(TRunOptions& run, const std::string& standard) {
    if (standard.empty() && run.interactor.empty()) return "--std is required (it may be left out with --interactor)";
    if (!run.interactor.empty() && !run.checker.empty())
        return "--interactor and --checker cannot be used together: the interactor gives the verdict";
    if (!run.interactor.empty() && run.compareMode != TCompareMode::Bytes)
        return "--interactor and --compare cannot be used together: the interactor gives the verdict";
    if (run.findSlowest && (run.shrink || run.stopOnFailure))
        return std::string("--find-slowest runs every round, so it cannot be used with ") +
               (run.shrink ? "--shrink" : "--stop-on-failure");
    // The shrink starts from the first failing round, and the run ends with it.
    if (run.shrink) run.stopOnFailure = true;
    return {};
}

}  // namespace tavro::cli
