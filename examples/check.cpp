// Demo checker, run as `check INPUT OUTPUT ANSWER` with testlib's exit codes:
// 0 accepted, 1 wrong answer, 2 presentation error (no number at all). The
// reason goes to standard error, which tavro shows.
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc < 4) return 3;
    std::ifstream output(argv[2]), answer(argv[3]);
    long long found, expected;
    if (!(answer >> expected)) {
        std::cerr << "FAIL the answer file holds no number\n";
        return 3;
    }
    if (!(output >> found)) {
        std::cerr << "wrong output format expected a number\n";
        return 2;
    }
    if (found != expected) {
        std::cerr << "wrong answer expected " << expected << ", found " << found << "\n";
        return 1;
    }
    std::cerr << "ok " << found << "\n";
    return 0;
}
