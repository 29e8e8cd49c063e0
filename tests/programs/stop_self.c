/* stop_self MODE: stops itself without ending. "stop" raises SIGSTOP; "traced"
   asks to be traced by its parent first, so the stop is a tracing stop. */
#include <signal.h>
#include <string.h>
#include <sys/ptrace.h>
#include <unistd.h>
int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "traced") == 0) ptrace(PTRACE_TRACEME, 0, NULL, NULL);
    raise(SIGSTOP);
    for (;;) pause();
}
