// What the system itself reports, for tests that check the tool passes it on.
#pragma once

#include <string>

namespace tavro::test {

// The exit status the crash fixture's end is reported with.
std::string CrashExitStatus();
// Why a program that does not exist cannot be started, in the system's words.
std::string NoSuchFileReason();
// Why a file in a folder that does not exist cannot be made.
std::string NoSuchFolderReason();
// The crash fixture's end in the tool's words.
std::string CrashInWords();
// Whether the system tells a program's peak memory once it has ended; where
// it does not (Wine), a memory limit is reported as one that cannot be judged.
bool PeakMemoryIsReported();

}  // namespace tavro::test
