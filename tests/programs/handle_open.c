/* handle_open HANDLE: prints 1 when HANDLE (a number) is an open handle in this
   process, 0 when it is not: whether a handle of the tool reached it. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    HANDLE handle = (HANDLE)(INT_PTR)_strtoi64(argv[1], NULL, 10);
    DWORD flags;
    printf("%d\n", GetHandleInformation(handle, &flags) ? 1 : 0);
    return 0;
}
