/* Dies of an invalid memory access. */
#include "crash_now.h"
int main(void) {
    crash_now();
    return 0;
}
