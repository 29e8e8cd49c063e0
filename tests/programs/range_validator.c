/* range_validator LO HI: a testlib-style validator. Every integer on standard
   input must lie in [LO, HI]; otherwise it says which on standard error and
   exits 3, as testlib's quitf(_fail, ...) does. */
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    long long lo = argc > 1 ? atoll(argv[1]) : 0, hi = argc > 2 ? atoll(argv[2]) : 0, x;
    int count = 0;
    while (scanf("%lld", &x) == 1) {
        ++count;
        if (x < lo || x > hi) {
            fprintf(stderr, "FAIL Integer %lld violates the range [%lld, %lld]\n", x, lo, hi);
            return 3;
        }
    }
    if (count == 0) {
        fprintf(stderr, "FAIL Expected an integer, found end of file\n");
        return 3;
    }
    return 0;
}
