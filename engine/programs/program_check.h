// Checking, before round 1, that a command line names a program that can run.
#pragma once

#include <string>
#include <vector>

namespace tavro {

// Why `program` (the first word of a command line) cannot be started, with a
// hint where one helps; empty when it can. A name without a slash is looked
// up in PATH as starting it would.
std::string WhyNotRunnable(const std::string& program);

}  // namespace tavro
