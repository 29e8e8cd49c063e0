// Until the engine converts and checks a run's settings in a step of its own:
// the same checks, made on the caller's thread before the rounds start.
#pragma once

#include "engine/comparison_run.h"

namespace tavro::app {

// Throws EConvertError when the repeat count or time limit is no integer.
void PrepareRun(TComparison& comparison, TRunSource& source);

}  // namespace tavro::app
