/* Exits with 0 at once, with no C library to start: the cheapest program
   there is, so that a round of three costs what starting processes costs. */
void _start(void) {
    __asm__ volatile("mov $60, %eax\n\txor %edi, %edi\n\tsyscall");
    __builtin_unreachable();
}
