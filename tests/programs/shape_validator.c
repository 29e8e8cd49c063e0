/* shape_validator SHAPE: refuses any input not of the shape, as a problem's
   validator would: counts must match, numbers in range, nothing left over.
   Says why on standard error and exits 3. */
#include <ctype.h>
#include <stdio.h>
#include <string.h>

/* Writes the reason and returns 3, so every refusal can end main with `return fail(...)` and the
   exit code 3. */
static int fail(const char* why) {
    fprintf(stderr, "FAIL %s\n", why);
    return 3;
}

/* One integer in [lo, hi], followed by exactly `end` (' ' or '\n'). */
static int number(long long* x, long long lo, long long hi, int end) {
    /* Reads character by character with no whitespace skipping, so a leading space, a plus sign or
       two spaces in a row all fail; for example "12 " passes with end ' ', while a lone "-" reads
       no digits and fails. */
    int c = getchar(), sign = 1, digits = 0;
    long long v = 0;
    if (c == '-') sign = -1, c = getchar();
    for (; isdigit(c); c = getchar(), ++digits) {
        v = v * 10 + (c - '0');
        /* Any magnitude above 4e18 is refused at once; every range checked below is far narrower
           than this. */
        if (v > 4000000000000000000LL) return 0;
    }
    *x = sign * v;
    /* The sign is applied before the range check, so "-5" against [0, 999999] fails, and "-0"
       reads as 0. */
    return digits > 0 && c == end && *x >= lo && *x <= hi;
}

/* One more read must hit end of file: a blank line or a second newline after the last expected one
   is refused. */
static int atEnd(void) { return getchar() == EOF; }

int main(int argc, char** argv) {
    const char* shape = argc > 1 ? argv[1] : "";
    long long n, m, x, y, w, t;
    /* For n = 3 the only accepted input is "3\n" then "a b c\n": single spaces between values, a
       newline after the last. */
    if (!strcmp(shape, "array") || !strcmp(shape, "slow")) {
        if (!number(&n, 1, 200000, '\n')) return fail("n");
        for (long long i = 0; i < n; ++i)
            if (!number(&x, 0, 999999, i + 1 < n ? ' ' : '\n')) return fail("a value");
    } else if (!strcmp(shape, "tie")) {
        if (!number(&n, 1, 200000, '\n')) return fail("n");
        for (long long i = 0; i < n; ++i)
            if (!number(&x, 0, 1000000000, '\n')) return fail("a value");
    } else if (!strcmp(shape, "graph")) {
        if (!number(&n, 2, 100000, ' ') || !number(&m, 1, 100000, '\n')) return fail("n m");
        for (long long i = 0; i < m; ++i)
            if (!number(&x, 1, n, ' ') || !number(&y, 1, n, ' ') || !number(&w, 0, 1000, '\n')) return fail("an edge");
    } else if (!strcmp(shape, "cases")) {
        if (!number(&t, 1, 10000, '\n')) return fail("t");
        for (long long c = 0; c < t; ++c) {
            if (!number(&n, 1, 100, '\n')) return fail("k");
            for (long long i = 0; i < n; ++i)
                if (!number(&x, -1000000000, 1000000000, i + 1 < n ? ' ' : '\n')) return fail("a value");
        }
    } else if (!strcmp(shape, "string") || !strcmp(shape, "crash")) {
        /* The first letter tells "string" (one line) from "crash" (two lines: the text, then the
           pattern). */
        for (int line = 0; line < (shape[0] == 's' ? 1 : 2); ++line) {
            int c, length = 0;
            while ((c = getchar()) >= 'a' && c <= 'z') ++length;
            if (c != '\n' || length == 0) return fail("a line of letters");
        }
    } else {
        return fail("no such shape");
    }
    /* Reached only when every expected part was read. */
    return atEnd() ? 0 : fail("more after the end");
}
