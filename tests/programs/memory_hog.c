/* memory_hog MB: takes MB megabytes of memory, touching every page, then ends. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(int argc, char** argv) {
    long mb = argc > 1 ? atol(argv[1]) : 0;
    for (long i = 0; i < mb; ++i) {
        char* p = malloc(1 << 20);
        if (!p) return 3;
        memset(p, 1, 1 << 20);
    }
    puts("done");
    return 0;
}
