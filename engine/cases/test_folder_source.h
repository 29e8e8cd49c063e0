// Replaying a folder of inputs, such as the cases --keep kept, in place of the
// generator: round N reads the folder's Nth input.
#pragma once

#include <string>
#include <vector>

#include "engine/programs/stage.h"

namespace tavro {

namespace platform {
class TFileHandle;
}

struct TTestInputs {
    std::vector<std::string> paths;  // the folder's path, a slash, the name
    std::string error;               // why the folder could not be read
};

// The folder's `*.in` files (hidden ones left out) in name order, a run of
// digits compared by its value, so round-2.in comes before round-10.in, and
// round-10.in before round-10-2.in.
TTestInputs ListTestInputs(const std::string& folder);

// Whether `a` sorts before `b` in that order.
bool NameOrderLess(const std::string& a, const std::string& b);

// Copies the file into the round's input: soFinished with no time, or
// soCannotStart with the reason.
TStageOutcome ReadTestInput(const std::string& path, const platform::TFileHandle& input);

// The round's fourth line when it replays a file: "Reading input: DIR/x.in.",
// or why it could not be read.
std::string TestInputLine(const std::string& path, const TStageOutcome& outcome);

}  // namespace tavro
