// Two programs wired together: each one's standard output is the other's
// standard input, as an interactive problem's interactor and solution talk.
#pragma once

#include <optional>
#include <string>

#include "engine/platform/files.h"
#include "engine/platform/process.h"

namespace tavro::platform {

// A pipe with both ends blocking (a program reading its standard input must
// wait for data, never see EAGAIN), close-on-exec and above the standard
// streams. Returns "" or why not.
std::string CreateBlockingPipe(TFileHandle& readEnd, TFileHandle& writeEnd);

struct TWiredPair {
    std::optional<TChildProcess> first, second;
    std::string error;          // why one of them could not be started
    bool secondFailed = false;  // the first started, the second did not
};

// Starts `first`, then `second`, each contained on its own, with first's
// standard output piped into second's standard input and second's into
// first's; the requests' own stdin/stdout are replaced. The tool keeps no end
// of either pipe, so each program sees the end of its input once the other
// has ended. When the second cannot start, the first is killed.
TWiredPair SpawnWired(TSpawnRequest first, TSpawnRequest second);

}  // namespace tavro::platform
