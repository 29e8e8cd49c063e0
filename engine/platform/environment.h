// What the tool reads from its environment.
#pragma once

#include <optional>
#include <string>

namespace tavro::platform {

// The variable's value; nothing when it is not set.
std::optional<std::string> EnvironmentValue(const char* name);

// The user's home folder: HOME, or the password database's entry when HOME is
// unset or empty; empty when neither says.
std::string HomeDirectory();

}  // namespace tavro::platform
