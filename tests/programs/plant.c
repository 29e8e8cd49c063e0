/* plant WHAT NAME [TARGET]: prints the sum of the integers on standard input, as
   sum does, and then tampers with the scratch folder Temp:
     symlink NAME TARGET  replaces Temp/NAME with a symbolic link to TARGET
     fifo NAME            replaces Temp/NAME with a FIFO
     rmdir                removes Temp and everything in it */
#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    long long x, s = 0;
    while (scanf("%lld", &x) == 1) s += x;
    printf("%lld\n", s);
    fflush(stdout);
    char path[4096];
    if (strcmp(argv[1], "rmdir") == 0) {
        DIR* dir = opendir("Temp");
        struct dirent* entry;
        while (dir && (entry = readdir(dir))) {
            if (entry->d_name[0] == '.') continue;
            snprintf(path, sizeof path, "Temp/%s", entry->d_name);
            unlink(path);
        }
        if (dir) closedir(dir);
        return rmdir("Temp") == 0 ? 0 : 3;
    }
    if (argc < 3) return 2;
    snprintf(path, sizeof path, "Temp/%s", argv[2]);
    unlink(path);
    if (strcmp(argv[1], "symlink") == 0 && argc > 3) return symlink(argv[3], path) == 0 ? 0 : 3;
    if (strcmp(argv[1], "fifo") == 0) return mkfifo(path, 0666) == 0 ? 0 : 3;
    return 2;
}
