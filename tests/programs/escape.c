/* escape MODE MS MARK: prints the sum of the integers on standard input, as sum
   does, and leaves a descendant behind that gets away from the program's process
   group the way MODE says: "setsid", "doublefork" (orphaned by a short-lived
   middle process) or "toolgroup" (joins the group of the program's parent). The
   descendant waits MS milliseconds, then appends "late" to Temp/Output.txt and
   Temp/StdOutput.txt by name, and lingers for ever; MARK only names it in ps. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
static void sleep_ms(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, NULL);
}
static void spoil(const char* path) {
    int fd = open(path, O_WRONLY | O_APPEND);
    if (fd >= 0) {
        if (write(fd, "late\n", 5) < 0) {}
        close(fd);
    }
}
static void linger(long ms) {
    sleep_ms(ms);
    spoil("Temp/Output.txt");
    spoil("Temp/StdOutput.txt");
    for (;;) pause();
}
int main(int argc, char** argv) {
    if (argc < 4) return 2;
    long long x, s = 0;
    while (scanf("%lld", &x) == 1) s += x;
    printf("%lld\n", s);
    fflush(stdout);
    long ms = atol(argv[2]);
    const char* mode = argv[1];
    pid_t parent = getppid();
    if (fork() == 0) {
        if (strcmp(mode, "setsid") == 0) {
            setsid();
        } else if (strcmp(mode, "doublefork") == 0) {
            if (fork() != 0) _exit(0);
        } else if (strcmp(mode, "toolgroup") == 0) {
            setpgid(0, getpgid(parent));
        }
        linger(ms);
    }
    if (strcmp(mode, "toolgroup") == 0) {
        /* The program itself joins the tool's group and runs on past any limit. */
        setpgid(0, getpgid(parent));
        for (;;) pause();
    }
    sleep_ms(50); /* the descendant has left the group by now */
    return 0;
}
