/* Sums its input but gets it wrong when the first number is odd (no newline then). */
#include <stdio.h>
int main(void) {
    long long x, s = 0, first = -1;
    while (scanf("%lld", &x) == 1) {
        if (first < 0) first = x;
        s += x;
    }
    printf(first % 2 ? "%lld" : "%lld\n", s);
    return 0;
}
