/* A real invalid memory access, the crash most contestants meet: a
 * segmentation fault on POSIX systems, an access violation (0xC0000005) on
 * Windows, where raise(SIGSEGV) would only exit with status 3. */
#ifndef TAVRO_FIXTURE_CRASH_NOW_H
#define TAVRO_FIXTURE_CRASH_NOW_H
static void crash_now(void) {
    volatile int* volatile nowhere = 0;
    *nowhere = 1;
}
#endif
