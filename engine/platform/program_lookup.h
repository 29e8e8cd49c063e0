// Finding a program the way starting it will, before anything is started.
#pragma once

#include <optional>
#include <string>

namespace tavro::platform {

// The first directory of PATH (an empty entry is the current one) holding an
// executable regular file called `name`; nothing when there is none.
std::optional<std::string> FindInPath(const std::string& name);

// Whether `path` is a regular file that the tool may execute.
bool IsExecutableFile(const std::string& path);

}  // namespace tavro::platform
