/* linger FILE MS [wait]: starts a child that sleeps MS milliseconds and then writes
   its pid to FILE. The parent prints its child's pid and then sleeps for ever, or,
   with "wait", ends at once. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
static void sleep_ms(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, NULL);
}
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    pid_t pid = fork();
    if (pid == 0) {
        sleep_ms(atol(argv[2]));
        FILE* f = fopen(argv[1], "w");
        if (f) fprintf(f, "%d\n", (int)getpid());
        return 0;
    }
    printf("%d\n", (int)pid);
    fflush(stdout);
    if (argc > 3 && strcmp(argv[3], "wait") == 0) return 0;
    for (;;) pause();
}
