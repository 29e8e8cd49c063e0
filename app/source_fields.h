// Fields and Run menu commands that name a source file (fast.cpp, brute.py,
// interactor.cpp) are built as tavro builds them, into the same cache, before
// a run starts.
#pragma once

#include "app/window_fields.h"

namespace tavro::app {

// Rewrites each field or command (checker, validator, interactor) whose
// program is a source file to start what was built, its arguments kept. The
// others stay as typed, so a program that cannot start still gets its "Cannot
// start" line round by round. Throws std::runtime_error with the compiler's
// messages when a build fails.
void BuildSourceFields(TWindowFields& fields, TRunMenuOptions& options);

}  // namespace tavro::app
