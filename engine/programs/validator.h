// Checking each input before the solutions see it: a validator reads the
// input on its standard input and exits 0 when it is valid (the testlib
// convention). An input it refuses is the generator's fault, never a verdict
// on a solution.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/run/run_source.h"

namespace tavro {

namespace platform {
class TFileHandle;
class TStopEvent;
}  // namespace platform

enum class TValidity {
    Valid,
    Invalid,    // any exit code but 0
    Failed,     // crashed, ran out of time, could not start: the input's validity is unknown
    Stopped,    // the run was asked to stop
    CannotRun,  // the tool could not see the validator through
};

struct TValidation {
    TValidity validity = TValidity::Failed;
    std::string firstLine;  // of its standard error
    std::string failure;    // for Failed and CannotRun: what happened
};

// Runs the validator on the round's input, held to `timeLimitMs` of wall-clock
// time; only the first few KiB of its standard error are kept.
TValidation ValidateInput(const std::string& commandLine, const platform::TFileHandle& input, std::uint32_t timeLimitMs,
                          const platform::TStopEvent& stop);

// For a round whose input the validator refused (or could not judge): "the
// generator wrote an invalid input: <its first line>", "the validator failed
// (…), so the input's validity is unknown".
std::string RefusedInputInWords(const TRoundResult& result);

// The round's last three lines then: the two solutions not run, and no verdict.
std::vector<std::string> RefusedInputLines(const TRoundResult& result);

}  // namespace tavro
