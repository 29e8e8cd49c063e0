// Comparisons for problems with more than one right way to print an answer.
#pragma once

#include <string>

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
TTokenVerdict CompareTokens(const std::string& outputPath, const std::string& answerPath, TTokenMode mode,
                            double eps);

}  // namespace tavro
