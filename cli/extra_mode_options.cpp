/*
 * Registers the options of interactive, shrinking and slowest-input runs on the CLI11 app and
 * binds them straight into TRunOptions. After parsing, CheckExtraModeOptions reads those values,
 * refuses bad combinations and fills in what the chosen modes imply.
 */
#include "cli/extra_mode_options.h"

#include <limits>

#include "engine/run/option_conflicts.h"

namespace tavro::cli {

void AddExtraModeOptions(CLI::App& app, TRunOptions& run) {
    app.add_option("--interactor", run.interactor,
                   "interactive problem: run CMD input output [answer] wired to the contestant's program; "
                   "its exit code is the verdict (testlib)")
        ->type_name("CMD");
    app.add_flag("--shrink", run.shrink,
                 "after the first failing round, look for a smaller input that fails the same way");
    // CLI11 refuses a value outside 1 to kMaxShrinkTimeSeconds while parsing, so the later checks
    // never see one.
    app.add_option("--shrink-time", run.shrinkTimeSeconds, "how long --shrink may search, in seconds (default 30)")
        ->check(CLI::Range(1u, kMaxShrinkTimeSeconds))
        ->type_name("SECONDS");
    app.add_flag("--find-slowest", run.findSlowest,
                 "run every round and keep the input on which the contestant used the most CPU time");
}

std::string CheckExtraModeOptions(TRunOptions& run, const std::string& standard) {
    // An empty --std is accepted only when --interactor is given.
    if (standard.empty() && run.interactor.empty()) return "--std is required (it may be left out with --interactor)";
    const TOptionNames names{"--interactor",   "--checker", "--compare",
                             "--find-slowest", "--shrink",  "--stop-on-failure"};
    if (std::string conflict = OptionConflict(run, names); !conflict.empty()) return conflict;
    // The implied options are settled only when no conflict was found; a refused combination
    // leaves run as it was parsed.
    SettleImpliedOptions(run);
    return {};
}

}  // namespace tavro::cli
