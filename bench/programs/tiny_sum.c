/* tiny_sum: the standard and contestant program of the round benchmark. Reads
   a count and that many numbers, prints their sum. */
#include <stdio.h>
int main(void) {
    long long n = 0, x, s = 0;
    if (scanf("%lld", &n) != 1) return 1;
    for (long long i = 0; i < n && scanf("%lld", &x) == 1; ++i) s += x;
    printf("%lld\n", s);
    return 0;
}
