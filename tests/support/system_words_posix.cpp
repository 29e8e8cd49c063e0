#include "tests/support/system_words.h"

#include <cerrno>
#include <cstring>

namespace tavro::test {

// A shell's status for a program killed by SIGSEGV: 128 + 11.
std::string CrashExitStatus() { return "139"; }
std::string NoSuchFileReason() { return std::strerror(ENOENT); }
std::string NoSuchFolderReason() { return std::strerror(ENOENT); }
std::string CrashInWords() { return "killed by SIGSEGV (segmentation fault; a stack overflow?)"; }

bool PeakMemoryIsReported() { return true; }

}  // namespace tavro::test
