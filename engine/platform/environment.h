// What the tool reads from its environment.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavro::platform {

// The tool's own arguments, its name first, in UTF-8 (on Windows read from
// the wide command line: `argv` there is in the ANSI code page, which loses
// what it cannot show).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The variable's value; nothing when it is not set.
std::optional<std::string> EnvironmentValue(const char* name);

// The user's home folder: HOME, or the password database's entry when HOME is
// unset or empty; empty when neither says.
std::string HomeDirectory();

// This machine's name, for telling apart the machines of one campaign; "" when unknown.
std::string HostName();

}  // namespace tavro::platform
