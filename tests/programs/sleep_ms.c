/* sleep_ms N: copies its input to its output after sleeping N milliseconds. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
int main(int argc, char** argv) {
    long ms = argc > 1 ? atol(argv[1]) : 0;
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {}
    int c;
    while ((c = getchar()) != EOF) putchar(c);
    return 0;
}
