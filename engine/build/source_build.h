// Building the source files given in place of programs, once, before round 1.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/build/build_cache.h"
#include "engine/build/source_language.h"
#include "engine/platform/native_handle.h"

namespace tavro {

struct TSourceBuild {
    std::string option;      // "--sol", to name it in messages
    std::string sourcePath;  // as typed
    const TSourceLanguage* language = nullptr;
    std::string compileTemplate;  // empty: run from the source
    std::string runTemplate;
};

struct TSourceBuildOutcome {
    // Per build: the words that run the program, its own arguments to follow.
    std::vector<std::vector<std::string>> runWords;
    std::string error;     // the first fault, with the compiler's messages; empty when all went well
    bool stopped = false;  // the stop came: every compiler was ended
};

// Called once for each program that is compiled, not taken from the cache.
using TBuildNote = std::function<void(const std::string&)>;

// Takes each build from the cache or compiles it; every compile runs at the
// same time, and the same build asked for twice runs once. Python sources are
// checked for syntax errors instead. The user's folders get nothing: the
// compilers start in a folder of the cache and write only there. A cached
// build is taken only when its program is still the one built and every
// header the compiler read is unchanged. Once `stop` is raised (kNoHandle:
// never), every compiler still running is ended with all it started.
TSourceBuildOutcome BuildSources(const std::vector<TSourceBuild>& builds, const TBuildCache& cache,
                                 const TBuildNote& note, platform::TNativeHandle stop = platform::kNoHandle);

}  // namespace tavro
