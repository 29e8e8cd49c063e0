// The command line of tavro: what it accepts and how it is checked.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/run_options.h"
#include "engine/run/run_source.h"
#include "engine/text/convert.h"

namespace tavro::cli {

enum class TOutputMode { Report, Quiet, Json };

struct TCliOptions {
    TFixedRunSource source;  // the window's fields
    TRunSettings settings;   // --rounds and --time-limit, converted
    // A --rounds or --time-limit that is no integer. Refused where the run
    // starts, as the window refuses its fields, the repeat count's first.
    std::optional<EConvertError> roundsError, timeLimitError;
    std::string saveResult;  // empty: not saved
    bool seedGiven = false;
    bool roundsGiven = false;
    std::string testsDir;     // --tests: replay its inputs in place of the generator
    std::string campaignDir;  // --campaign: one range of a campaign kept in this folder
    TRunOptions run;
    TOutputMode output = TOutputMode::Report;
    bool summary = false;  // --quiet
    // Source files' toolchains, by language suffix ("cpp"); unset: the defaults.
    std::map<std::string, std::string> compileTemplates, runTemplates;
    std::vector<std::string> arguments;  // as given, the program's name first
};

struct TParseOutcome {
    std::optional<TCliOptions> options;  // nothing: exit with `exitCode`
    int exitCode = 0;
};

// Parses and checks every option up front; prints help, version or the error.
TParseOutcome ParseArguments(int argc, char** argv);

}  // namespace tavro::cli
