// compare_files: one CompareOutputs call from the command line, so that the
// comparison can be timed the same way as `cmp -s` and `diff -q`.
//
//   compare_files [--ignore-space] [--buffer BYTES] OUTPUT STD_OUTPUT
//
// Exits 0 when the outputs are the same, 1 when they differ, 2 on bad usage.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/compare/output_compare.h"

int main(int argc, char** argv) {
    bool ignoreSpace = false;
    std::size_t bufferSize = tavro::kDefaultCompareBufferSize;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (std::strcmp(argv[i], "--ignore-space") == 0) {
            ignoreSpace = true;
        } else if (std::strcmp(argv[i], "--buffer") == 0 && i + 1 < argc) {
            bufferSize = std::strtoull(argv[++i], nullptr, 10);
        } else {
            break;
        }
    }
    if (argc - i != 2) {
        std::fprintf(stderr, "usage: compare_files [--ignore-space] [--buffer BYTES] OUTPUT STD_OUTPUT\n");
        return 2;
    }
    return tavro::CompareOutputs(ignoreSpace, argv[i], argv[i + 1], bufferSize) ? 0 : 1;
}
