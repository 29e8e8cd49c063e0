/* system_burn_ms N: spends N milliseconds of CPU time in the kernel (reading
   /dev/zero), then copies input to output. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
static double cpu_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}
static char buffer[1 << 20];
int main(int argc, char** argv) {
    double ms = argc > 1 ? atof(argv[1]) : 0;
    int zero = open("/dev/zero", O_RDONLY);
    if (zero < 0) return 2;
    double start = cpu_ms();
    while (cpu_ms() - start < ms)
        if (read(zero, buffer, sizeof buffer) < 0) return 2;
    int c;
    while ((c = getchar()) != EOF) putchar(c);
    return 0;
}
