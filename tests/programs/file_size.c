/* file_size PATH LOG: appends the size of PATH in bytes (or -1) to LOG, one line. */
#include <stdio.h>
#include <sys/stat.h>
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    struct stat st;
    long long size = stat(argv[1], &st) == 0 ? (long long)st.st_size : -1;
    FILE* log = fopen(argv[2], "ab");
    if (!log) return 3;
    fprintf(log, "%lld\n", size);
    fclose(log);
    puts("1");
    return 0;
}
