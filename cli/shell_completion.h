// Tab completion scripts for bash, zsh and fish, made from the options the
// command line defines, so that they never fall behind it.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace tavro::cli {

// The script that completes `command`'s options for `shell` ("bash", "zsh" or
// "fish"); nothing for any other shell. Hidden options (no group) are left
// out. An option whose value is a DIR completes folders, any other value
// files.
std::optional<std::string> CompletionScript(const CLI::App& app, const std::string& shell, const std::string& command);

// Adds the hidden `--completion SHELL`, which prints the script and ends the
// parse with success.
void AddCompletionOption(CLI::App& app, const std::string& command);

}  // namespace tavro::cli
