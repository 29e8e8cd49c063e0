/* guesser MODE: the contestant's side of guess_interactor. It reads N, then
 * looks for X in 1..N with "? Y" questions ("<": X is above Y, ">": below)
 * and answers "! X".
 * MODE: right; high (its binary search never reaches N itself); hang (reads
 * N, then waits for more without asking: a deadlock); quit (exits at once);
 * crash (an invalid memory access after reading N); flood (writes questions without reading
 * the answers, forever). */
#include "crash_now.h"
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "right";
    if (strcmp(mode, "quit") == 0) return 0;
    long n;
    if (scanf("%ld", &n) != 1) return 1;
    if (strcmp(mode, "crash") == 0) crash_now();
    if (strcmp(mode, "hang") == 0) {
        long more;
        return scanf("%ld", &more) == 1 ? 0 : 1;
    }
    if (strcmp(mode, "flood") == 0) {
        for (;;) printf("? 1\n");
    }
    long lo = 1, hi = strcmp(mode, "high") == 0 ? n - 1 : n;
    if (hi < lo) hi = lo;
    while (lo < hi) {
        long mid = lo + (hi - lo) / 2;
        printf("? %ld\n", mid);
        fflush(stdout);
        char reply[8];
        if (scanf("%7s", reply) != 1) return 1;
        if (reply[0] == '=') {
            lo = hi = mid;
        } else if (reply[0] == '<') {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    printf("! %ld\n", lo);
    fflush(stdout);
    return 0;
}
