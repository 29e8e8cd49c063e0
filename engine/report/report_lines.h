// The texts of the seven lines that every round adds to the report.
#pragma once

#include <cstdint>
#include <string>

#include "engine/programs/stage.h"

namespace tavro {

inline constexpr const char* kRuleLine = "================================\n";

std::string RoundNumberLine(std::uint32_t round);  // "#<round>:"
std::string StageLine(TStageKind kind, const TStageOutcome& outcome);
std::string VerdictLine(bool same);

// "Data generated Program", "Standard Program" or "Contestant's Program".
const char* StageTitle(TStageKind kind);

}  // namespace tavro
