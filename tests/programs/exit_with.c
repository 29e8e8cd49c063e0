/* exit_with CODE: copies its input to its output, then exits with CODE. */
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    int c;
    while ((c = getchar()) != EOF) putchar(c);
    return argc > 1 ? atoi(argv[1]) : 0;
}
