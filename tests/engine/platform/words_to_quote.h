// Words a command line must carry through quoting exactly.
#pragma once

#include <string>
#include <vector>

namespace tavro {

inline const std::vector<std::vector<std::string>> kWordsToQuote = {
    {"/cache/builds/ab/gen", "{seed}", "5"},
    {"/path with blanks/fast", "it's", "\"quoted\"", "back\\slash", "$HOME", "a*b", ""},
    {"x", "\t", "\n", "{{", "}}", "--opt=value"},
    {"gen", "end\\", "\\\"", "a\\\\\"b c", "trailing \\\\"},
};

}  // namespace tavro
