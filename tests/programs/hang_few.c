/* hang_few K: sums its input, but hangs (asleep, for good) when given fewer
   than K numbers: a standard program with a blind spot. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
int main(int argc, char** argv) {
    long long k = argc > 1 ? atoll(argv[1]) : 0, x, s = 0, count = 0;
    while (scanf("%lld", &x) == 1) s += x, ++count;
    while (count < k) {
        struct timespec ts = {1, 0};
        nanosleep(&ts, NULL);
    }
    printf("%lld\n", s);
    return 0;
}
