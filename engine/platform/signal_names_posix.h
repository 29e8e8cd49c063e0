// For the POSIX sources of the platform layer only: signals in words, for
// saying how a program died.
#pragma once

#include <string>

namespace tavro::platform {

// "SIGSEGV (segmentation fault; a stack overflow?)": the signal's name, what it
// means, and the usual cause in a contest program where there is one;
// "signal 77" for a number the system does not know.
std::string SignalInWords(int signal);

}  // namespace tavro::platform
