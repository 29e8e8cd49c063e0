// What the window holds for a run, as plain values: the designed fields and
// check boxes, and the options of the Run menu. A default-made value is what
// every start shows.
#pragma once

#include <cstdint>
#include <string>

#include "engine/run/run_options.h"
#include "engine/run/run_source.h"

namespace tavro::app {

inline constexpr const char* kPathHint = "Path...";

struct TWindowFields {
    std::string standard = kPathHint;    // Edit1
    std::string contestant = kPathHint;  // Edit2
    std::string generator = kPathHint;   // Edit3
    std::string timeLimit = "1000";      // Edit4
    std::string repeatCount = "1";       // Edit5
    bool ignoreSpace = false;            // CheckBox1
    bool saveResult = false;             // CheckBox2
    std::string resultPath;              // chosen through "Save Result"; kept when unticked

    bool operator==(const TWindowFields&) const = default;
};

// The Run menu. Each limit is off at 0 (the time limits: kNoTimeLimit).
struct TRunMenuOptions {
    bool stopAtFirstFailure = false;
    bool keepFailingRounds = false;
    std::string keepDir;  // asked for when "Keep Failing Rounds…" is ticked; kept when unticked
    bool expandPlaceholders = false;
    std::string checker;  // empty: the built-in comparison
    TCompareMode compareMode = TCompareMode::Bytes;
    double floatEps = 0;
    std::uint32_t generatorTimeLimitMs = kNoTimeLimit;
    std::uint32_t standardTimeLimitMs = kNoTimeLimit;
    std::uint64_t memoryLimitMb = 0;
    std::uint64_t outputLimitMb = 0;
    std::string interactor;  // empty: none; with one, the standard program may be left out
    std::string validator;   // empty: none
    bool shrink = false;
    std::uint32_t shrinkTimeSeconds = TRunOptions{}.shrinkTimeSeconds;
    bool findSlowest = false;
    std::string stackLimit;  // MB or "unlimited"; empty: the tool's own
    std::uint32_t cpuTimeLimitMs = 0;

    bool operator==(const TRunMenuOptions&) const = default;
    // Whether anything beyond the designed window is asked for.
    bool AnyOn() const { return *this != TRunMenuOptions{}; }
};

// Everything "Remember Settings" keeps.
struct TWindowState {
    TWindowFields fields;
    TRunMenuOptions options;
    bool rememberSettings = false;

    bool operator==(const TWindowState&) const = default;
};

// The fields as a run reads them. With an interactor, a Standard Program
// field left empty or at its hint means the run has none.
TFixedRunSource RunSourceOf(const TWindowFields& fields, const TRunMenuOptions& options);

// The engine's options for a run from the menu; `seed` feeds {seed} and {a..b}.
// What an option implies is settled here (a shrink stops at the first failure).
TRunOptions RunOptionsOf(const TRunMenuOptions& options, std::uint64_t seed);

// Why the menu's options cannot make a run, in the menu's words, or "".
std::string RunMenuRefusal(const TRunMenuOptions& options);

}  // namespace tavro::app
