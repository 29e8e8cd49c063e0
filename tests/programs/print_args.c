/* Prints each argument after the program name on a line of its own. */
#include <stdio.h>
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) printf("%s\n", argv[i]);
    return 0;
}
