// compare_files: CompareOutputs from the command line, so that the comparison
// can be timed the same way as `cmp -s`, `diff -q` and `cat`.
//
//   compare_files [--ignore-space] [--buffer BYTES] [--map] [--repeat K] OUTPUT STD_OUTPUT
//
// --map maps files of 1 MiB and more instead of reading them; --repeat compares K
// times in one process, so that on small files the figure is the comparison's
// and not the start of a process. Exits 0 when the outputs are the same, 1
// when they differ, 2 on bad usage.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/compare/output_compare.h"

int main(int argc, char** argv) {
    bool ignoreSpace = false;
    tavro::TReadPlan plan;
    unsigned long repeat = 1;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (std::strcmp(argv[i], "--ignore-space") == 0) {
            ignoreSpace = true;
        } else if (std::strcmp(argv[i], "--buffer") == 0 && i + 1 < argc) {
            plan.blockSize = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--map") == 0) {
            plan.mapFrom = 1024 * 1024;
        } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::strtoul(argv[++i], nullptr, 10);
        } else {
            break;
        }
    }
    if (argc - i != 2 || repeat == 0) {
        std::fprintf(stderr,
                     "usage: compare_files [--ignore-space] [--buffer BYTES] [--map] [--repeat K] OUTPUT STD_OUTPUT\n");
        return 2;
    }
    bool same = true;
    for (unsigned long k = 0; k < repeat; ++k)
        same = tavro::CompareOutputs(ignoreSpace, argv[i], argv[i + 1], plan) && same;
    return same ? 0 : 1;
}
