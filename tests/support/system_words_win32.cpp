#include "tests/support/system_words.h"

#include <windows.h>

#include "engine/platform/wide_text_win32.h"

namespace tavro::test {

// STATUS_ACCESS_VIOLATION, printed as a signed 32-bit number.
std::string CrashExitStatus() { return "-1073741819"; }
std::string NoSuchFileReason() { return platform::SystemMessage(ERROR_FILE_NOT_FOUND); }
std::string NoSuchFolderReason() { return platform::SystemMessage(ERROR_PATH_NOT_FOUND); }
std::string CrashInWords() { return "crashed: access violation (0xC0000005)"; }

// Windows does, through the job; Wine, where these tests run, reports none.
bool PeakMemoryIsReported() { return false; }

}  // namespace tavro::test
