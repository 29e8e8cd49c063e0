/*
 * Builds a fixed table of the languages whose sources can be built and run, and two helpers that
 * work from it. LanguageOfSource matches the extension after a path's last dot against the table.
 * FillTemplate turns one of the table's compile or run templates into argument words with the
 * placeholders filled in.
 */
#include "engine/build/source_language.h"

#include "engine/programs/command_line.h"
#include "engine/platform/program_lookup.h"

namespace tavro {

// The table is made on the first call and lives for the rest of the program, so the pointers that
// LanguageOfSource hands out into it never dangle.
const std::vector<TSourceLanguage>& SourceLanguages() {
    // What judges use by default; each can be replaced by a --compile-… option.
    static const std::vector<TSourceLanguage> languages = {
        {"C", "c", {".c"}, "gcc -std=c17 -O2 {src} -o {out} -lm", "{out}", "gcc"},
        {"C++", "cpp", {".cpp", ".cc", ".cxx", ".c++"}, "g++ -std=c++20 -O2 {src} -o {out}", "{out}", "g++"},
        {"Java",
         "java",
         {".java"},
         "javac -encoding UTF-8 -d {out} {src}",
         "java -cp {out} {class}",
         "default-jdk-headless"},
        {"Python", "py", {".py"}, "", "python3 {src}", "python3"},
    };
    return languages;
}

const TSourceLanguage* LanguageOfSource(const std::string& path) {
    // The extension runs from the last dot, and only counts when that dot comes after the last
    // path separator: "dir.v2/main" has none, and "a.tar.cpp" has ".cpp".
    const std::size_t slash = path.find_last_of(platform::PathSeparators());
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
    const std::string extension = path.substr(dot);
    // A bare ".cpp" is a hidden file, not a source called nothing.
    if (dot == 0 || (slash != std::string::npos && dot == slash + 1)) return nullptr;
    // Matching is exact and case-sensitive, so ".CPP" finds no language.
    for (const TSourceLanguage& language : SourceLanguages())
        for (const char* known : language.extensions)
            if (extension == known) return &language;
    return nullptr;
}

std::vector<std::string> FillTemplate(const std::string& commandTemplate, const std::string& src,
                                      const std::string& out, const std::string& mainClass) {
    std::vector<std::string> words = SplitCommandWords(commandTemplate).argv;
    for (std::string& word : words) {
        std::string filled;
        // Each position is tried against every placeholder before a single character is copied. A
        // filled-in value is never scanned again, so a path that itself holds "{out}" stays as it
        // is. For example, "-o{out}" with out "a b" becomes the one word "-oa b". Braces that name
        // no placeholder are copied unchanged.
        for (std::size_t i = 0; i < word.size();) {
            bool replaced = false;
            for (auto [name, value] :
                 {std::pair{"{src}", &src}, std::pair{"{out}", &out}, std::pair{"{class}", &mainClass}}) {
                const std::string_view placeholder(name);
                if (std::string_view(word).substr(i, placeholder.size()) == placeholder) {
                    filled += *value;
                    i += placeholder.size();
                    replaced = true;
                    break;
                }
            }
            if (!replaced) filled += word[i++];
        }
        word = std::move(filled);
    }
    return words;
}

}  // namespace tavro
