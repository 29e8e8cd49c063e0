// The local headers a C or C++ source depends on, for keying its build.
#pragma once

#include <string>
#include <vector>

namespace tavro {

// Every file that `#include "…"` pulls in from beside the source, or from
// beside a header so pulled in, in order of first appearance, each once.
// Names that are not found there (system headers, -I folders) are left out.
std::vector<std::string> LocalIncludes(const std::string& sourcePath);

}  // namespace tavro
