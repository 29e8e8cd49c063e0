// make_output PATH MIB [crlf]: writes about MIB mebibytes of contest-like
// output to PATH, lines ended by LF, or by CR LF with "crlf".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/contest_text.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "crlf") != 0)) {
        std::fprintf(stderr, "usage: make_output PATH MIB [crlf]\n");
        return 2;
    }
    const long long bytes = std::atoll(argv[2]) * 1024 * 1024;
    if (tavro::bench::WriteContestFile(argv[1], bytes, argc == 4) < 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
