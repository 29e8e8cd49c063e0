/* ignoring SIGNALS PROGRAM [ARGS...]: runs PROGRAM with each of the signals in
   SIGNALS (numbers separated by commas) ignored, as nohup or some runners do. */
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    for (char* s = strtok(argv[1], ","); s; s = strtok(NULL, ",")) signal(atoi(s), SIG_IGN);
    execv(argv[2], argv + 2);
    return 127;
}
