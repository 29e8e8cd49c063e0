/* sparse_output GAP: seeks GAP bytes into its standard output, a file, and
   writes "1\n" there: an output of GAP + 2 bytes, all but two of them a hole. */
#include <stdlib.h>
#include <unistd.h>
int main(int argc, char** argv) {
    long long gap = argc > 1 ? atoll(argv[1]) : 0;
    if (lseek(1, (off_t)gap, SEEK_SET) < 0) return 3;
    return write(1, "1\n", 2) == 2 ? 0 : 3;
}
