/* junk_lines_gen SEED COUNT: COUNT lines of two to four small numbers drawn
 * from SEED; when COUNT is at least 10, the lines "7 7 7", "13" and "42 42"
 * stand among them at a quarter, a half and three quarters of the way. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    unsigned long long state = strtoull(argv[1], NULL, 10) * 2654435761ULL + 1;
    long count = atol(argv[2]);
    for (long i = 0; i < count; ++i) {
        if (count >= 10 && i == count / 4) puts("7 7 7");
        else if (count >= 10 && i == count / 2) puts("13");
        else if (count >= 10 && i == 3 * count / 4) puts("42 42");
        else {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            int words = 2 + (int)((state >> 33) % 3);
            for (int w = 0; w < words; ++w) {
                state = state * 6364136223846793005ULL + 1442695040888963407ULL;
                printf(w ? " %d" : "%d", (int)((state >> 33) % 50));
            }
            putchar('\n');
        }
    }
    return 0;
}
