// Comparisons for problems with more than one right way to print an answer.
#pragma once

#include <string>

#include "engine/platform/files.h"

namespace tavro {

enum class TTokenMode {
    Exact,  // whitespace-separated tokens equal
    Float,  // tokens equal, or both numbers within eps, absolute or relative
};

struct TTokenVerdict {
    bool same = false;
    // Where they first differ, for the report, e.g.
    // "token 3: \"1.5\" against \"1.6\""; empty when same.
    std::string firstDifference;
};

// Reads both files in constant memory. A file that cannot be read is never the same.
TTokenVerdict CompareTokens(const std::string& outputPath, const std::string& answerPath, TTokenMode mode, double eps);
// The same on two open files, each read from its start through a handle of its own.
TTokenVerdict CompareTokens(const platform::TFileHandle& output, const platform::TFileHandle& answer, TTokenMode mode,
                            double eps);

}  // namespace tavro
