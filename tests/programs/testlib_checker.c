/* testlib_checker INPUT OUTPUT ANSWER: ends as the input tells it, the way a
   testlib checker does: the input's first line is the exit code, its second
   line what the checker writes to standard error ("points 0.25 half right"). */
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    if (argc < 4) return 3;
    FILE* in = fopen(argv[1], "r");
    char code[32] = "", message[256] = "";
    if (!in || !fgets(code, sizeof code, in)) return 3;
    if (fgets(message, sizeof message, in)) fputs(message, stderr);
    fclose(in);
    return atoi(code);
}
