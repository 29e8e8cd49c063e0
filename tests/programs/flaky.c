/* flaky FILE: sums its input, but wrong on every other run: the count of
   runs is kept in FILE, so it is wrong, right, wrong, ... by turns. */
#include <stdio.h>
int main(int argc, char** argv) {
    long long runs = 0, x, s = 0;
    if (argc < 2) return 2;
    FILE* f = fopen(argv[1], "r");
    if (f) {
        if (fscanf(f, "%lld", &runs) != 1) runs = 0;
        fclose(f);
    }
    f = fopen(argv[1], "w");
    if (!f) return 2;
    fprintf(f, "%lld\n", runs + 1);
    fclose(f);
    while (scanf("%lld", &x) == 1) s += x;
    printf("%lld\n", runs % 2 ? s : s + 1);
    return 0;
}
