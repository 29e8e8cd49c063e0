/* strict_seed_gen SEED: the usual generator, srand(atoi(argv[1])), but as
   strict as std::stoi: a seed that is no int makes it fail (exit 3). Prints
   three numbers drawn from that seed. */
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    if (argc < 2) return 3;
    char* end;
    errno = 0;
    long value = strtol(argv[1], &end, 10);
    if (errno || *end || value < INT_MIN || value > INT_MAX) return 3;
    srand((unsigned)atoi(argv[1]));
    for (int i = 0; i < 3; ++i) printf("%d\n", rand() % 1000);
    return 0;
}
