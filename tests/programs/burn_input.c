/* burn_input UNIT_MS [WRONG_AT]: reads a number N, spins for N * UNIT_MS
 * milliseconds of CPU time in user mode and prints N; prints N + 1 instead
 * when N is WRONG_AT. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double cpu_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    double unit = argc > 1 ? atof(argv[1]) : 0;
    long wrongAt = argc > 2 ? atol(argv[2]) : -1;
    long n = 0;
    if (scanf("%ld", &n) != 1) return 1;
    volatile unsigned long spin = 0;
    double start = cpu_ms();
    /* The clock seldom, about a millisecond of spinning apart: where asking
       it is a system call, frequent asks would make most of the time system
       time, and the user time this program is meant to show would vary. */
    while (cpu_ms() - start < n * unit)
        for (int i = 0; i < 1000000; ++i) spin += (unsigned long)i;
    printf("%ld\n", n == wrongAt ? n + 1 : n);
    return 0;
}
