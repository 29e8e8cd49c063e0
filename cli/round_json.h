// One round as a JSON object on one line, for other tools.
#pragma once

#include <string>

#include "engine/run/run_source.h"

namespace tavro::cli {

std::string RoundJson(const TRoundResult& result, bool withSeed);

// The text with every byte that is not part of well-formed UTF-8 written as
// the four characters \xNN (lower-case hex), so that the JSON stays UTF-8;
// well-formed text is left as it is.
std::string AsUtf8(const std::string& text);

}  // namespace tavro::cli
