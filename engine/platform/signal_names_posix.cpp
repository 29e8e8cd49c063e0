/*
 * Turns a signal number into words for a report on how a program ended. The common crash signals
 * get a fixed text with a likely cause. Other numbers go through the C library's name and
 * description lookups, and a number neither knows becomes "signal N".
 */
#include "engine/platform/signal_names_posix.h"

#include <csignal>
#include <cstring>

namespace tavro::platform {

std::string SignalInWords(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV (segmentation fault; a stack overflow?)";
    case SIGABRT: return "SIGABRT (aborted; a failed assertion or an uncaught exception?)";
    case SIGFPE: return "SIGFPE (arithmetic error; a division by zero?)";
    case SIGBUS: return "SIGBUS (bus error; a bad pointer?)";
    case SIGILL: return "SIGILL (illegal instruction; a function that returns no value?)";
    case SIGKILL: return "SIGKILL (killed)";
    case SIGXCPU: return "SIGXCPU (CPU time limit reached)";
    case SIGPIPE: return "SIGPIPE (wrote to a closed pipe)";
    default: break;
    }
    // The abbreviation comes without its "SIG" prefix, which is added below, and is null for a
    // number the system does not know.
    const char* name = ::sigabbrev_np(signal);
    if (!name) return "signal " + std::to_string(signal);
    const char* description = ::sigdescr_np(signal);
    return std::string("SIG") + name + (description ? std::string(" (") + description + ")" : std::string());
}

}  // namespace tavro::platform
