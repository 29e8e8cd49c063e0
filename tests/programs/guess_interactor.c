/* guess_interactor MODE INPUT OUTPUT [ANSWER]: a testlib-style interactor for
 * "guess the number". INPUT holds "N X"; it tells the contestant N, answers
 * each "? Y" with "<", ">" or "=" and takes "! Y" as the final guess, with at
 * most 40 questions. The interaction goes to OUTPUT. With ANSWER, the guess
 * must also equal the number in it. Exit codes as testlib: 0 accepted,
 * 1 wrong answer, 2 presentation error.
 * MODE: ok; fail (exit 3 at once); crash (an invalid memory access at once); mute (never
 * speaks, only reads); quit (exit 1 at once, without reading). */
#include "crash_now.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc < 4) return 3;
    const char* mode = argv[1];
    if (strcmp(mode, "fail") == 0) {
        fprintf(stderr, "FAIL the input is broken\n");
        return 3;
    }
    if (strcmp(mode, "crash") == 0) crash_now();
    if (strcmp(mode, "quit") == 0) {
        fprintf(stderr, "wrong answer gave up at once\n");
        return 1;
    }
    FILE* in = fopen(argv[2], "r");
    FILE* log = fopen(argv[3], "w");
    long n, x;
    if (!in || !log || fscanf(in, "%ld %ld", &n, &x) != 2) return 3;
    if (argc > 4) {
        FILE* ans = fopen(argv[4], "r");
        long expected;
        if (!ans || fscanf(ans, "%ld", &expected) != 1 || expected != x) {
            fprintf(stderr, "FAIL the answer file does not hold %ld\n", x);
            return 3;
        }
    }
    if (strcmp(mode, "mute") == 0) {
        char line[64];
        while (fgets(line, sizeof line, stdin)) {}
        fprintf(stderr, "wrong answer nothing asked\n");
        return 1;
    }
    printf("%ld\n", n);
    fflush(stdout);
    fprintf(log, "N %ld\n", n);
    for (int asked = 0;; ++asked) {
        char op[8];
        long y;
        if (scanf("%7s %ld", op, &y) != 2) {
            fprintf(stderr, "wrong answer unexpected end of the contestant's output\n");
            return 1;
        }
        fprintf(log, "%s %ld\n", op, y);
        fflush(log);
        if (strcmp(op, "!") == 0) {
            if (y != x) {
                fprintf(stderr, "wrong answer guessed %ld, the number is %ld\n", y, x);
                return 1;
            }
            fprintf(stderr, "ok guessed %ld in %d questions\n", x, asked);
            return 0;
        }
        if (strcmp(op, "?") != 0) {
            fprintf(stderr, "wrong output format '%s' is no question\n", op);
            return 2;
        }
        if (asked >= 40) {
            fprintf(stderr, "wrong answer too many questions\n");
            return 1;
        }
        printf("%s\n", y < x ? "<" : y > x ? ">" : "=");
        fflush(stdout);
    }
}
