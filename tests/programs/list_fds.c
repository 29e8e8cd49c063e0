/* list_fds LOG: writes the numbers of its open descriptors, but the one it reads
   /proc/self/fd through and LOG's own, to LOG on one line. */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    FILE* log = fopen(argv[1], "w");
    DIR* dir = opendir("/proc/self/fd");
    if (!log || !dir) return 3;
    int skip1 = dirfd(dir), skip2 = fileno(log);
    int fds[256], n = 0;
    for (struct dirent* e; (e = readdir(dir)) != NULL;) {
        if (e->d_name[0] == '.') continue;
        int fd = atoi(e->d_name);
        if (fd != skip1 && fd != skip2 && n < 256) fds[n++] = fd;
    }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (fds[j] < fds[i]) {
                int t = fds[i];
                fds[i] = fds[j];
                fds[j] = t;
            }
    for (int i = 0; i < n; ++i) fprintf(log, i ? " %d" : "%d", fds[i]);
    fputc('\n', log);
    return 0;
}
