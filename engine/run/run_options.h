// What a run can do beyond the window's fields. Everything is off by default,
// and with nothing turned on a run behaves exactly as the window's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/compare/output_compare.h"
#include "engine/programs/stage.h"

namespace tavro {

enum class TCompareMode { Bytes, Tokens, Float };

// How the front end names, in the words its user sees, the options that the
// engine's own lines mention.
struct TShownNames {
    std::string validator = "Validator";  // "No Validator given"
    std::string keepMax = "at most";      // "(at most 100)": the cap on the failing cases kept
};

inline constexpr std::uint32_t kMaxShrinkTimeSeconds = 86400;
inline constexpr std::uint32_t kMaxCpuTimeLimitMs = 1073741823;  // twice it still fits a time limit

struct TRunOptions {
    std::string scratchDir = "Temp";  // relative to the current directory
    std::size_t compareBufferSize = kDefaultCompareBufferSize;

    bool stopOnFailure = false;
    std::string keepDir;   // where failing rounds' files are kept; empty: nowhere
    bool explain = false;  // say where outputs differ (also on with the two above)

    bool expandPlaceholders = false;  // {round}, {seed}, {a..b} in the generator's line
    std::uint64_t seed = 0;
    std::uint32_t firstRound = 1;
    unsigned jobs = 1;

    std::uint32_t generatorTimeLimitMs = kNoTimeLimit;
    std::uint32_t standardTimeLimitMs = kNoTimeLimit;
    std::uint64_t memoryLimitKb = 0;     // 0: none
    std::uint64_t outputLimitBytes = 0;  // 0: none

    std::string checker;                       // command line; empty: the built-in comparison
    std::uint32_t checkerTimeLimitMs = 10000;  // wall clock
    TCompareMode compareMode = TCompareMode::Bytes;
    double floatEps = 0;

    // Replay: round N reads the Nth of these files in place of running the generator.
    std::vector<std::string> testInputs;
    std::uint32_t keepMax = 100;                 // failing cases kept at most: the smallest inputs
    std::string validator;                       // command line reading each input; empty: none
    std::uint32_t validatorTimeLimitMs = 10000;  // wall clock
    std::uint32_t cpuTimeLimitMs = 0;            // the contestant's CPU time (user + system); 0: none
    std::uint64_t stackBytes = 0;                // the three programs' stack; 0: the tool's own
    // Interactive problems, shrinking a failing input, the slowest input.
    std::string interactor;  // command line, run as CMD input output [answer]; empty: none
    bool shrink = false;
    std::uint32_t shrinkTimeSeconds = 30;
    bool findSlowest = false;
    // Every failing round's whole input goes to the front end (a campaign keeps them).
    bool captureFailingInputs = false;
    TShownNames shownNames;

    bool Explains() const { return explain || stopOnFailure || !keepDir.empty(); }
};

}  // namespace tavro
