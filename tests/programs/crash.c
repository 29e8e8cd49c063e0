/* Dies of a segmentation fault. */
#include <signal.h>
int main(void) {
    raise(SIGSEGV);
    return 0;
}
