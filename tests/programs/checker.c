/* checker INPUT OUTPUT ANSWER: accepts when the first numbers of OUTPUT and
   ANSWER are equal (exit 0), else says why on stderr and exits 1. An input
   that starts with "fail" makes the checker itself fail (exit 5). */
#include <stdio.h>
#include <string.h>
static int first_number(const char* path, long long* value) {
    FILE* f = fopen(path, "r");
    int ok = f && fscanf(f, "%lld", value) == 1;
    if (f) fclose(f);
    return ok;
}
int main(int argc, char** argv) {
    if (argc < 4) return 4;
    char word[8] = "";
    FILE* in = fopen(argv[1], "r");
    if (in && fscanf(in, "%7s", word) == 1 && strcmp(word, "fail") == 0) {
        fputs("checker broke\n", stderr);
        return 5;
    }
    long long out = 0, ans = 0;
    if (!first_number(argv[3], &ans)) return 5;
    if (!first_number(argv[2], &out) || out != ans) {
        fprintf(stderr, "expected %lld, found %lld\nsecond line\n", ans, out);
        return 1;
    }
    return 0;
}
