// One round as a JSON object on one line, for other tools.
#pragma once

#include <string>

#include "engine/run/run_source.h"

namespace tavro::cli {

std::string RoundJson(const TRoundResult& result, bool withSeed);

}  // namespace tavro::cli
