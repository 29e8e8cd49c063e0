/* The generator a hurried user writes: it seeds its numbers from the clock and
   ignores its arguments, so rounds in the same stretch of time get the same
   input. The clock is read in units of 1000 s, so that a test sees the same
   input every round but for a rare change of unit. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
int main(void) {
    srand((unsigned)(time(NULL) / 1000));
    printf("%d %d\n", rand() % 1000, rand() % 1000);
    return 0;
}
