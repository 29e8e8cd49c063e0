/* shape_gen SHAPE SEED N, or shape_gen SHAPE,SEED,N (no number for a shrink
   to size): a seeded input of one of the shapes shape_sol solves.
   array: n, then n numbers on a line.     tie: n, then n numbers, one a line.
   graph: "n m", then m edges "u v w".     cases: t, then t cases "k" + k numbers.
   string: one long line of letters.      crash: a text line and a pattern line.
   slow: n, then n numbers on a line.     sum: numbers, one a line (for sum). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned long long state;
static unsigned long long next(void) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}
static long long below(long long n) { return (long long)(next() % (unsigned long long)n); }

int main(int argc, char** argv) {
    char shape[32] = "";
    long long seed = 1, n = 10;
    if (argc > 1) {
        char* comma = strchr(argv[1], ',');
        if (comma) {
            sscanf(comma + 1, "%lld,%lld", &seed, &n);
            *comma = 0;
        }
        snprintf(shape, sizeof shape, "%s", argv[1]);
    }
    if (argc > 2) seed = atoll(argv[2]);
    if (argc > 3) n = atoll(argv[3]);
    state = 88172645463325252ull ^ ((unsigned long long)seed * 0x9e3779b97f4a7c15ull);
    for (int i = 0; i < 8; ++i) next();
    if (n < 0) n = 0;
    if (!strcmp(shape, "array") || !strcmp(shape, "slow")) {
        printf("%lld\n", n);
        /* The slow shape's values repeat, so a pass over pairs finds work. */
        for (long long i = 0; i < n; ++i)
            printf(i ? " %lld" : "%lld", !strcmp(shape, "slow") ? below(100) : below(1000000));
        printf("\n");
    } else if (!strcmp(shape, "tie")) {
        printf("%lld\n", n);
        for (long long i = 0; i < n; ++i) printf("%lld\n", below(n + 1));
    } else if (!strcmp(shape, "graph")) {
        long long v = n / 2 + 2, m = n;
        printf("%lld %lld\n", v, m);
        for (long long i = 0; i < m; ++i) printf("%lld %lld %lld\n", below(v) + 1, below(v) + 1, below(1000));
    } else if (!strcmp(shape, "cases")) {
        long long t = n / 10 + 1;
        printf("%lld\n", t);
        for (long long c = 0; c < t; ++c) {
            long long k = below(10) + 1;
            printf("%lld\n", k);
            for (long long i = 0; i < k; ++i)
                printf(i ? " %lld" : "%lld", c == t / 2 ? -1 - below(1000) : below(2000) - 1000);
            printf("\n");
        }
    } else if (!strcmp(shape, "string")) {
        for (long long i = 0; i < n; ++i) putchar('a' + (int)(below(26)));
        printf("\n");
    } else if (!strcmp(shape, "crash")) {
        /* The pattern is some of the text, its end among the places it occurs. */
        static char text[1 << 20];
        if (n < 4) n = 4;
        if (n >= (long long)sizeof text) n = sizeof text - 1;
        for (long long i = 0; i < n; ++i) text[i] = (char)('a' + below(3));
        printf("%s\n%s\n", text, text + n - 4);
    } else if (!strcmp(shape, "sum")) {
        for (long long i = 0; i < n; ++i) printf("%lld\n", below(100) + 1);
    } else {
        fprintf(stderr, "shape_gen: no shape %s\n", shape);
        return 2;
    }
    return 0;
}
