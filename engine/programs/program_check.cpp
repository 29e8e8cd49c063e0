/*
 * Explains why the first word of a command line cannot be started, or returns an empty text when
 * it can. A name without a path is only looked up in PATH, with a hint when a file of that name
 * lies here. A path goes through checks that return at the first failure: existence, folder,
 * executable bit, then the file's first 256 bytes. Those bytes are read once and serve both the #!
 * interpreter check and the check for a text file with no #! line.
 */
#include "engine/programs/program_check.h"

#include <optional>

#include "engine/platform/file_system.h"
#include "engine/platform/files.h"
#include "engine/platform/program_lookup.h"

namespace tavro {

namespace {

// The first bytes of the file, enough for a #! line.
std::string FileHead(const std::string& path) {
    platform::TOpenResult in = platform::OpenForReading(path);
    // A file that cannot be opened reads as no bytes, which WhyNotRunnable then reports as an
    // empty file.
    if (!in.file.IsOpen()) return {};
    char buffer[256];
    const long n = platform::ReadSome(in.file.Native(), buffer, sizeof buffer);
    // A failed read (a negative count) also gives an empty head.
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

bool LooksLikeText(const std::string& head) {
    // Any control byte other than newline, carriage return and tab marks the head as binary; every
    // byte at or above 0x20 passes, so UTF-8 text counts as text.
    for (unsigned char c : head)
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') return false;
    return true;
}

// The interpreter a #! line names, when it is not there to run the script.
std::string MissingInterpreter(const std::string& head) {
    if (head.rfind("#!", 0) != 0) return {};
    // Blanks may follow the #!; the interpreter ends at the next blank or line end, so only its
    // first word is checked: "#!/usr/bin/env python3" checks /usr/bin/env alone.
    std::size_t start = head.find_first_not_of(" \t", 2);
    if (start == std::string::npos) return "its #! line names no interpreter";
    const std::size_t end = head.find_first_of(" \t\r\n", start);
    const std::string interpreter = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (platform::IsExecutableFile(interpreter)) return {};
    return "its #! line names " + interpreter + ", which is not installed";
}

}  // namespace

std::string WhyNotRunnable(const std::string& typed) {
    if (!platform::HoldsPath(typed)) {
        const std::string& program = typed;
        if (platform::FindInPath(program)) return {};
        if (platform::IsRegularFile(program))
            return "not found in PATH (the file here is " + platform::PathHere(program) + ")";
        return "not found in PATH";
    }
    const std::string program = platform::ProgramFile(typed);
    if (!platform::Exists(program)) return "no such file";
    if (platform::IsDirectory(program)) return "is a folder, not a program";
    if (!platform::IsExecutableFile(program))
        return "not executable: add a #! line, chmod +x, or give the source file itself";
    const std::string head = FileHead(program);
    if (head.empty()) return "is an empty file";
    std::string interpreter = MissingInterpreter(head);
    if (!interpreter.empty()) return interpreter;
    // An executable file that is neither a #! script nor an ELF binary, and whose head holds only
    // text bytes, is refused; other binary formats pass.
    if (head.rfind("#!", 0) != 0 &&
        head.rfind("\x7f"
                   "ELF",
                   0) != 0 &&
        LooksLikeText(head))
        return "is a text file with no #! line: add one, or give the source file itself";
    return {};
}

}  // namespace tavro
