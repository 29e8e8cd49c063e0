// The ways a user asks the tool to stop from outside: an interrupt (Ctrl+C),
// a request to terminate, or a hang-up (the terminal went away).
#pragma once

#include "engine/platform/native_handle.h"

namespace tavro::platform {

enum class TInterrupt { None, Interrupt, Terminate, HangUp };

// Runs inside the signal handler: only async-signal-safe work, such as
// raising a TStopEvent.
using TInterruptHandler = void (*)() noexcept;

// From now on each of the three calls `handler` (when given) and is noted;
// one the tool was started with ignored (nohup) stays ignored. Also makes a
// write to a closed pipe fail with an error instead of ending the tool.
void CatchInterrupts(TInterruptHandler handler);

// The first interrupt that came, or None.
TInterrupt FirstInterrupt();

// Becomes readable (a descriptor) or signalled (an event) once an interrupt
// has come, for an event loop to watch.
TNativeHandle InterruptHandle();

// The status a shell reports for a program ended by the interrupt: 130, 143, 129.
int InterruptExitStatus(TInterrupt interrupt);

}  // namespace tavro::platform
