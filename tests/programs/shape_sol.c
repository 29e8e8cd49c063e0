/* shape_sol SHAPE [right]: solves the shape_gen shapes, each with a real bug
   unless "right" is given.
   array:  the sum; wrong once a value reaches 900000 (a narrow accumulator).
   tie:    the position of the largest; wrong on a tie for it (takes the last).
   graph:  the shortest path from 1 to n, or -1; wrong: treats edges as one-way.
   cases:  each case's largest; wrong when all of a case are negative (starts at 0).
   string: how many z; wrong: a z right after a y is missed.
   crash:  how often the pattern occurs in the text; crashes when it ends the text.
   slow:   how many pairs are equal; quadratic instead of counting. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char text[1 << 20], pattern[1 << 20];

int main(int argc, char** argv) {
    const char* shape = argc > 1 ? argv[1] : "";
    int right = argc > 2 && !strcmp(argv[2], "right");
    if (!strcmp(shape, "array")) {
        long long n, x, s = 0;
        if (scanf("%lld", &n) != 1) return 3;
        for (long long i = 0; i < n && scanf("%lld", &x) == 1; ++i) s += (!right && x >= 900000) ? x % 1000 : x;
        printf("%lld\n", s);
    } else if (!strcmp(shape, "tie")) {
        long long n, x, best = 0, at = -1;
        if (scanf("%lld", &n) != 1) return 3;
        for (long long i = 0; i < n && scanf("%lld", &x) == 1; ++i)
            if (at < 0 || x > best || (!right && x == best)) best = x, at = i;
        printf("%lld\n", at + 1);
    } else if (!strcmp(shape, "graph")) {
        long long n, m;
        if (scanf("%lld %lld", &n, &m) != 2 || n < 1) return 3;
        long long* u = malloc(sizeof(long long) * (size_t)(m + 1));
        long long* v = malloc(sizeof(long long) * (size_t)(m + 1));
        long long* w = malloc(sizeof(long long) * (size_t)(m + 1));
        long long* d = malloc(sizeof(long long) * (size_t)(n + 1));
        for (long long i = 0; i < m; ++i)
            if (scanf("%lld %lld %lld", &u[i], &v[i], &w[i]) != 3) return 3;
        for (long long i = 1; i <= n; ++i) d[i] = -1;
        d[1] = 0;
        for (long long round = 0; round < n; ++round) /* Bellman-Ford */
            for (long long i = 0; i < m; ++i)
                for (int dir = 0; dir < (right ? 2 : 1); ++dir) {
                    long long a = dir ? v[i] : u[i], b = dir ? u[i] : v[i];
                    if (d[a] >= 0 && (d[b] < 0 || d[a] + w[i] < d[b])) d[b] = d[a] + w[i];
                }
        printf("%lld\n", d[n]);
    } else if (!strcmp(shape, "cases")) {
        long long t, k, x;
        if (scanf("%lld", &t) != 1) return 3;
        while (t-- > 0 && scanf("%lld", &k) == 1) {
            long long best = right ? -1000000000000LL : 0;
            for (long long i = 0; i < k && scanf("%lld", &x) == 1; ++i)
                if (x > best) best = x;
            printf("%lld\n", best);
        }
    } else if (!strcmp(shape, "string")) {
        int c, last = 0, z = 0;
        while ((c = getchar()) != EOF) {
            if (c == 'z' && (right || last != 'y')) ++z;
            last = c;
        }
        printf("%d\n", z);
    } else if (!strcmp(shape, "crash")) {
        if (scanf("%1048575s %1048575s", text, pattern) != 2) return 3;
        size_t n = strlen(text), p = strlen(pattern), count = 0;
        for (size_t i = 0; i + p <= n; ++i)
            if (!memcmp(text + i, pattern, p)) {
                if (!right && i + p == n) abort();
                ++count;
            }
        printf("%zu\n", count);
    } else if (!strcmp(shape, "slow")) {
        long long n;
        if (scanf("%lld", &n) != 1 || n < 0) return 3;
        long long* a = malloc(sizeof(long long) * (size_t)(n + 1));
        for (long long i = 0; i < n; ++i)
            if (scanf("%lld", &a[i]) != 1) return 3;
        long long pairs = 0;
        if (right) {
            static long long seen[100];
            for (long long i = 0; i < n; ++i)
                if (a[i] >= 0 && a[i] < 100) pairs += seen[a[i]]++;
        } else {
            for (long long i = 0; i < n; ++i)
                for (volatile long long j = i + 1; j < n; ++j) pairs += a[i] == a[j];
        }
        printf("%lld\n", pairs);
    } else {
        return 2;
    }
    return 0;
}
