/*
 * Spots a command whose program is a bare name that PATH resolves to a shell script, and explains
 * that cost when the first round was slow. IsShellScript reads the start of a file and parses its
 * "#!" line, looking through env to the program it starts. LauncherHint then looks further along
 * PATH for a match that is not a script, to name instead.
 */
#include "engine/programs/launcher_hint.h"

#include <vector>

#include "engine/platform/files.h"
#include "engine/platform/program_lookup.h"
#include "engine/programs/command_line.h"
#include "engine/programs/shell_quote.h"

namespace tavro {

namespace {

std::string BaseName(const std::string& path) {
    // Any of the platform's separators counts, so "a/b" and, where allowed, "a\b" both give "b".
    const std::size_t slash = path.find_last_of(platform::PathSeparators());
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsShell(const std::string& program) {
    const std::string name = BaseName(program);
    for (const char* shell : {"sh", "bash", "dash", "zsh", "ksh"})
        if (name == shell) return true;
    return false;
}

}  // namespace

bool IsShellScript(const std::string& path) {
    platform::TOpenResult opened = platform::OpenForReading(path);
    if (!opened.file.IsOpen()) return false;
    // Only the first 256 bytes are read; a longer "#!" line is cut off at that point.
    char buffer[256];
    const long n = platform::ReadSome(opened.file.Native(), buffer, sizeof buffer);
    if (n < 2 || buffer[0] != '#' || buffer[1] != '!') return false;
    std::string line(buffer + 2, static_cast<std::size_t>(n) - 2);
    line = line.substr(0, line.find('\n'));
    std::vector<std::string> words;
    // Blanks, tabs and carriage returns all separate words, so a line ending in "\r\n" still
    // yields a clean last word. For example, "#!/bin/bash -e" gives "/bin/bash" and "-e".
    for (std::size_t at = 0; (at = line.find_first_not_of(" \t\r", at)) != std::string::npos;) {
        const std::size_t end = line.find_first_of(" \t\r", at);
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    if (words.empty()) return false;
    // Only env is looked through; any other interpreter is judged by its own name.
    if (BaseName(words[0]) == "env") {
        // "#!/usr/bin/env -S bash -e" and the like: the first word that is no option.
        for (std::size_t i = 1; i < words.size(); ++i)
            if (words[i][0] != '-') return IsShell(words[i]);
        return false;
    }
    return IsShell(words[0]);
}

std::string LauncherHint(const std::string& what, const std::string& commandLine, std::int64_t wallTimeMs) {
    // A fast start needs no hint, so the lookups below are skipped.
    if (wallTimeMs < kSlowStartMs) return {};
    TParsedCommand command = ParseCommandLine(commandLine);
    // A program given with a path is not looked up in PATH, so no launcher can stand in front of
    // it.
    if (command.argv.empty() || platform::HoldsPath(command.argv[0])) return {};
    const std::vector<std::string> found = platform::FindAllInPath(command.argv[0]);
    // The first match in PATH is the one that runs; it must be the script.
    if (found.empty() || !IsShellScript(found.front())) return {};
    std::string direct;
    // The first later match that is not itself a script is taken as the real interpreter.
    for (std::size_t i = 1; i < found.size() && direct.empty(); ++i)
        if (!IsShellScript(found[i])) direct = found[i];
    std::string hint = what + " took " + std::to_string(wallTimeMs) + " ms in the first round, and its " +
                       command.argv[0] + " is " + found.front() + ", a shell script that starts the real " +
                       command.argv[0] + " every round (a launcher, such as a version manager's shim): ";
    if (direct.empty()) return hint + "name the interpreter itself by its path in the command line.";
    std::vector<std::string> words = command.argv;
    // The user's arguments are kept and only the program is replaced, so the example command does
    // the same work.
    words[0] = direct;
    return hint + "name " + direct + " directly, as in " + JoinQuoted(words) +
           " (for a source file, in its language's run template, such as '" + direct + " {src}').";
}

}  // namespace tavro
