// Replaying inputs, such as the cases --keep kept, in place of the generator:
// a folder's inputs, round N reading the Nth, or one input file on its own.
#pragma once

#include <string>
#include <vector>

#include "engine/programs/stage.h"

namespace tavro {

namespace platform {
class TFileHandle;
class TStopEvent;
}  // namespace platform

struct TTestInputs {
    std::vector<std::string> paths;    // the folder's path, a slash, the name; or the one file
    std::vector<std::string> skipped;  // why each *.in that is no regular file was left out
    std::string error;                 // why the folder could not be read
};

// A folder's `*.in` files (hidden ones left out) in name order, a run of
// digits compared by its value, so round-2.in comes before round-10.in, and
// round-10.in before round-10-2.in; or, when `path` is a regular file, that
// file alone, whatever its name.
TTestInputs ListTestInputs(const std::string& path);

// Whether `a` sorts before `b` in that order.
bool NameOrderLess(const std::string& a, const std::string& b);

// Copies the file into the round's input: soFinished with no time, or
// soCannotStart with the reason when it cannot be read or is no longer a
// regular file (it is never waited on); soStopped when `stop` is raised
// during the copy.
TStageOutcome ReadTestInput(const std::string& path, const platform::TFileHandle& input,
                            const platform::TStopEvent& stop);

// The round's fourth line when it replays a file: "Reading input: DIR/x.in.",
// or why it could not be read; control bytes in the name shown as \xNN.
std::string TestInputLine(const std::string& path, const TStageOutcome& outcome);

}  // namespace tavro
