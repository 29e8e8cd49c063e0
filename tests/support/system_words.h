// What the system itself reports, for tests that check the tool passes it on.
#pragma once

#include <string>

namespace tavro::test {

// The exit status the crash fixture's end is reported with.
std::string CrashExitStatus();
// Why a program that does not exist cannot be started, in the system's words.
std::string NoSuchFileReason();

}  // namespace tavro::test
