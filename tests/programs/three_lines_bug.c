/* three_lines_bug [right|crashy]: prints how many lines its input has, but
 * one too many when the lines "7 7 7", "13" and "42 42" are all there, in
 * that order (a bug that needs exactly those three lines); "right" never
 * errs; "crashy" also crashes on an input whose first line is "13". */
#include "crash_now.h"
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    const int right = argc > 1 && strcmp(argv[1], "right") == 0;
    const int crashy = argc > 1 && strcmp(argv[1], "crashy") == 0;
    const char* wanted[] = {"7 7 7\n", "13\n", "42 42\n"};
    int next = 0;
    long lines = 0;
    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        if (crashy && lines == 0 && strcmp(line, "13\n") == 0) crash_now();
        ++lines;
        if (next < 3 && strcmp(line, wanted[next]) == 0) ++next;
    }
    printf("%ld\n", lines + (!right && next == 3));
    return 0;
}
