/* linger FILE MS [wait]: starts a child that sleeps MS milliseconds and then writes
   its pid to FILE. The parent prints its child's pid and then sleeps for ever, or,
   with "wait", ends at once. The child keeps the parent's standard streams. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <windows.h>
static void sleep_ms(long ms) { Sleep((DWORD)ms); }
static long process_id(void) { return (long)GetCurrentProcessId(); }
/* No fork: the child is this program again, told so by a first argument. */
static long start_child(char** argv) {
    char line[4096];
    snprintf(line, sizeof line, "\"%s\" --child \"%s\" %s", argv[0], argv[1], argv[2]);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info;
    if (!CreateProcessA(NULL, line, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &info)) exit(3);
    return (long)info.dwProcessId;
}
static void pause_for_ever(void) {
    for (;;) Sleep(INFINITE);
}
#else
#include <time.h>
#include <unistd.h>
static void sleep_ms(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, NULL);
}
static long process_id(void) { return (long)getpid(); }
static void child_main(char** argv);
static long start_child(char** argv) {
    pid_t pid = fork();
    if (pid == 0) child_main(argv + 1);
    return (long)pid;
}
static void pause_for_ever(void) {
    for (;;) pause();
}
#endif
/* args: FILE MS */
static void child_main(char** args) {
    sleep_ms(atol(args[1]));
    FILE* f = fopen(args[0], "w");
    if (f) fprintf(f, "%ld\n", process_id());
    exit(0);
}
int main(int argc, char** argv) {
    if (argc > 3 && strcmp(argv[1], "--child") == 0) child_main(argv + 2);
    if (argc < 3) return 2;
    printf("%ld\n", start_child(argv));
    fflush(stdout);
    if (argc > 3 && strcmp(argv[3], "wait") == 0) return 0;
    pause_for_ever();
}
