// The failing rounds of a run, as the Report window lists them: never dropped,
// and for a kept round its input, both outputs and where they first differ.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/run/run_source.h"

namespace tavro::app {

struct TFailingRound {
    TRoundResult result;
    std::string what;  // FailureText

    // "#21: runtime error at 139"
    std::string ListText() const;
};

// Kept files are shown up to this many bytes each.
inline constexpr std::size_t kPreviewBytes = 64 * 1024;

// The text shown for a chosen failing round: what failed, the generator's
// command as run, the round's report lines (which say where the outputs first
// differ), and, when its files were kept, each of them.
std::string RoundDetails(const TFailingRound& failing, const std::vector<std::string>& block);

// The first `limit` bytes of a file, with a line saying what was left out, or
// why it cannot be read.
std::string FilePreview(const std::string& path, std::size_t limit = kPreviewBytes);

}  // namespace tavro::app
