// The languages whose source files can be given in place of a program: how
// each is built and run, and which Debian package brings its tools.
#pragma once

#include <string>
#include <vector>

namespace tavro {

struct TSourceLanguage {
    const char* name;          // "C++"
    const char* optionSuffix;  // "cpp", as in --compile-cpp
    std::vector<const char*> extensions;
    // Command-line templates: {src} the source, {out} the built program (a
    // folder of classes for Java), {class} Java's main class. An empty compile
    // template means the language is run from its source.
    const char* compile;
    const char* run;
    const char* package;  // of the default compiler or interpreter
};

// The language of a file by its extension (".cpp"), or nullptr.
const TSourceLanguage* LanguageOfSource(const std::string& path);

// Every language, for help texts and options.
const std::vector<TSourceLanguage>& SourceLanguages();

// The template with {src}, {out} and {class} put in, word by word, so that a
// path with blanks stays one word. Words are split like a command line.
std::vector<std::string> FillTemplate(const std::string& commandTemplate, const std::string& src,
                                      const std::string& out, const std::string& mainClass);

}  // namespace tavro
