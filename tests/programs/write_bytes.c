/* write_bytes N [CHAR]: writes N bytes of CHAR (default 'x'), no line feed. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(int argc, char** argv) {
    long long n = argc > 1 ? atoll(argv[1]) : 0;
    char buf[65536];
    memset(buf, argc > 2 ? argv[2][0] : 'x', sizeof buf);
    while (n > 0) {
        size_t k = n < (long long)sizeof buf ? (size_t)n : sizeof buf;
        if (fwrite(buf, 1, k, stdout) != k) return 3;
        n -= (long long)k;
    }
    return 0;
}
