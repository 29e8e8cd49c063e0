/* tiny_gen: the generator of the round benchmark. Prints a short test: a count,
   then that many numbers, the same every time so every round agrees. */
#include <stdio.h>
int main(void) {
    printf("5\n3 1 4 1 5\n");
    return 0;
}
