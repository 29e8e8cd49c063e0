// Where two outputs first differ, in words a person can act on.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/files.h"

namespace tavro {

// Three report lines, each ending in a line feed: the first differing position
// under CompareOutputs' own rule (line and column of the delivered bytes, in
// each output), then the contestant's and the standard program's line there,
// each cut to 80 characters with control bytes made visible. Empty when the
// outputs are the same.
std::vector<std::string> ExplainDifference(bool ignoreSpace, const std::string& outputPath,
                                           const std::string& stdOutputPath);
// The same on two open files, each read from its start through a handle of its own.
std::vector<std::string> ExplainDifference(bool ignoreSpace, const platform::TFileHandle& output,
                                           const platform::TFileHandle& stdOutput);

}  // namespace tavro
