// Everything about the programs that can be known before round 1: each command
// line's words, each program found and runnable, each source file built.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/build/source_build.h"

namespace tavro {

struct TProgramLine {
    std::string option;       // "--sol", to name it in messages
    std::string commandLine;  // as typed; on success, what the run is to start
    // The checker's words are always split; the other lines may name a file
    // with blanks in it as a whole.
    bool wholeTextMayNameFile = true;
    bool hasPlaceholders = false;  // the generator's: expanded every round
};

struct TToolchainSettings {
    std::map<std::string, std::string> compileTemplates;  // by option suffix ("cpp"); unset: the default
    std::map<std::string, std::string> runTemplates;      // the same, for how a built program is run
    std::string cacheRoot;
    // Raised (an interrupt), it ends every compiler at once; kNoHandle: never.
    platform::TNativeHandle stop = platform::kNoHandle;
};

// Checks every line, and builds the source files they name (all at once).
// A line whose program is a source file is rewritten to start what was built,
// with its own arguments (placeholders included) kept. Returns the first fault,
// e.g. "--sol ./nonexist: no such file", or an empty text when all is well.
std::string PreparePrograms(std::vector<TProgramLine>& lines, const TToolchainSettings& settings,
                            const TBuildNote& note);

}  // namespace tavro
