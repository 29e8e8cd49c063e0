/* deep_recursion DEPTH: recurses DEPTH calls deep, each with a 1 KiB frame,
   then prints the sum of the integers on standard input, like sum. */
#include <stdio.h>
#include <stdlib.h>
static long descend(long n) {
    volatile char frame[1024];
    frame[0] = (char)n;
    frame[sizeof frame - 1] = 1;
    if (n == 0) return 0;
    /* The addition after the call keeps it from becoming a loop. */
    return descend(n - 1) + frame[sizeof frame - 1] - 1 + (frame[0] & 0);
}
int main(int argc, char** argv) {
    long depth = argc > 1 ? atol(argv[1]) : 0;
    long long x, s = descend(depth);
    while (scanf("%lld", &x) == 1) s += x;
    printf("%lld\n", s);
    return 0;
}
