/* Writes "to stderr" to standard error and "to stdout" to standard output. */
#include <stdio.h>
int main(void) {
    fputs("to stderr\n", stderr);
    fputs("to stdout\n", stdout);
    return 0;
}
