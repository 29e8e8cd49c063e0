/*
 * Turns the plain window values into the engine's inputs. RunSourceOf builds the run's source from
 * the fields, and RunOptionsOf maps the Run menu onto TRunOptions. RunMenuRefusal checks the menu
 * by passing RunOptionsOf with a zero seed through the engine's conflict check, then validates the
 * stack limit text.
 */
#include "app/window_fields.h"

#include "engine/run/judge_limits.h"
#include "engine/run/option_conflicts.h"

namespace tavro::app {

namespace {

// Only spaces and tabs count as blank, and an empty string counts too, since no other character is
// found.
bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

TFixedRunSource RunSourceOf(const TWindowFields& fields, const TRunMenuOptions& options) {
    TFixedRunSource source;
    source.standard = fields.standard;
    // The standard program is dropped only when an interactor is set and the field is blank or
    // still shows kPathHint.
    if (!options.interactor.empty() && (Blank(fields.standard) || fields.standard == kPathHint))
        source.standard.clear();
    source.contestant = fields.contestant;
    source.generator = fields.generator;
    source.saveResult = fields.saveResult;
    source.ignoreSpace = fields.ignoreSpace;
    return source;
}

TRunOptions RunOptionsOf(const TRunMenuOptions& options, std::uint64_t seed) {
    TRunOptions run;
    run.stopOnFailure = options.stopAtFirstFailure;
    if (options.keepFailingRounds) run.keepDir = options.keepDir;
    run.expandPlaceholders = options.expandPlaceholders;
    run.seed = seed;
    run.checker = options.checker;
    run.compareMode = options.compareMode;
    run.floatEps = options.floatEps;
    run.generatorTimeLimitMs = options.generatorTimeLimitMs;
    run.standardTimeLimitMs = options.standardTimeLimitMs;
    // Megabytes become kilobytes and bytes here; 0 stays 0, so a limit that is off stays off.
    run.memoryLimitKb = options.memoryLimitMb * 1024;
    run.outputLimitBytes = options.outputLimitMb * 1024 * 1024;
    run.interactor = options.interactor;
    run.validator = options.validator;
    run.shrink = options.shrink;
    run.shrinkTimeSeconds = options.shrinkTimeSeconds;
    run.findSlowest = options.findSlowest;
    // Stack limit text that does not parse becomes 0 here; RunMenuRefusal is what turns that case
    // into a message.
    if (!options.stackLimit.empty()) run.stackBytes = ParseStackLimitBytes(options.stackLimit).value_or(0);
    run.cpuTimeLimitMs = options.cpuTimeLimitMs;
    SettleImpliedOptions(run);
    return run;
}

std::string RunMenuRefusal(const TRunMenuOptions& options) {
    TOptionNames names;
    names.interactor = "Interactor";
    names.checker = "Checker";
    // The comparison option is named after the chosen mode, so a conflict message names what the
    // user ticked.
    names.compare = options.compareMode == TCompareMode::Float ? "Compare Numbers Within" : "Compare Tokens";
    names.findSlowest = "Find Slowest Input";
    names.shrink = "Shrink Failing Input";
    names.stopOnFailure = "Stop at First Failure";
    if (std::string conflict = OptionConflict(RunOptionsOf(options, 0), names); !conflict.empty()) return conflict;
    if (!options.stackLimit.empty()) {
        const std::optional<std::uint64_t> bytes = ParseStackLimitBytes(options.stackLimit);
        if (!bytes) return "Stack Limit: '" + options.stackLimit + "' is no number of megabytes from 1 to 1048576";
        const std::string named =
            "Stack Limit " + (options.stackLimit == "unlimited" ? options.stackLimit : options.stackLimit + " MB");
        if (std::string refusal = StackLimitRefusal(*bytes, named); !refusal.empty()) return refusal;
    }
    return {};
}

}  // namespace tavro::app
