// A program started through a launcher: a name looked up in PATH that is a
// shell script (a version manager's shim, say) standing in front of the real
// interpreter further along PATH. Such a script can cost more than the round
// itself, every round, and nothing in the report says so.
#pragma once

#include <cstdint>
#include <string>

namespace tavro {

// Below this a launcher's cost is not worth a word.
inline constexpr std::int64_t kSlowStartMs = 100;

// Whether the file starts with "#!" naming a shell (sh, bash, dash, zsh, ksh,
// directly or through env).
bool IsShellScript(const std::string& path);

// The hint for `what` ("the contestant's program") run as `commandLine`,
// whose stage took `wallTimeMs`: "" unless its program is a name that PATH
// resolves to a shell script and the stage was slow. The hint names the
// script and how to name the interpreter directly.
std::string LauncherHint(const std::string& what, const std::string& commandLine, std::int64_t wallTimeMs);

}  // namespace tavro
