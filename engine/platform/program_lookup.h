// Finding a program the way starting it will, before anything is started.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavro::platform {

// The first directory of PATH (an empty entry is the current one) holding an
// executable regular file called `name`; nothing when there is none.
std::optional<std::string> FindInPath(const std::string& name);
// Every such file, in that order: the first is what starting `name` runs.
std::vector<std::string> FindAllInPath(const std::string& name);

// Whether `program` names its file by a path (it holds a directory
// separator, or a drive on Windows) rather than by a name looked up in PATH.
bool HoldsPath(const std::string& program);
// `name`, a file in the current directory, as a path that is never looked up.
std::string PathHere(const std::string& name);
// The characters that separate a path's parts: "/" here, "\/" on Windows.
const char* PathSeparators();

// The file that starting the program `path` names runs: `path` itself, or on
// Windows `path` + ".exe" when it has no extension and no such file exists,
// as CreateProcess has it.
std::string ProgramFile(const std::string& path);

// Whether `path` is a regular file that the tool may execute.
bool IsExecutableFile(const std::string& path);

}  // namespace tavro::platform
