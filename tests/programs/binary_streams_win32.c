/* Linked into every fixture on Windows: standard streams in binary mode, as
 * on POSIX systems, so that the tests know each fixture's bytes exactly, with
 * no \r put before each \n nor taken away. */
#include <fcntl.h>
#include <io.h>

__attribute__((constructor)) static void binary_streams(void) {
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}
