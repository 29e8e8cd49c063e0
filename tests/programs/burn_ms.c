/* burn_ms N: spins in user mode for N milliseconds of CPU time, then copies input to output. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
static double cpu_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}
int main(int argc, char** argv) {
    double ms = argc > 1 ? atof(argv[1]) : 0;
    volatile unsigned long spin = 0;
    double start = cpu_ms();
    /* The clock seldom, a millisecond of spinning apart: asking it is a call
       into the system on Windows, which Wine counts as system time. */
    while (cpu_ms() - start < ms)
        for (int i = 0; i < 1000000; ++i) spin += (unsigned long)i;
    int c;
    while ((c = getchar()) != EOF) putchar(c);
    return 0;
}
