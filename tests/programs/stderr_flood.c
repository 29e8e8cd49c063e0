/* stderr_flood MB [ARGS...]: writes a first line and then MB megabytes to standard
   error, and exits 1 (as a checker rejecting the answer would). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(int argc, char** argv) {
    long mb = argc > 1 ? atol(argv[1]) : 0;
    fputs("wrong answer: flood follows\n", stderr);
    char buf[1 << 16];
    memset(buf, 'e', sizeof buf);
    for (long i = 0; i < mb * 16; ++i) fwrite(buf, 1, sizeof buf, stderr);
    return 1;
}
