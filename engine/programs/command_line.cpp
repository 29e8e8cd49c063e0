#include "engine/programs/command_line.h"

#include "engine/platform/command_words.h"
#include "engine/platform/files.h"
#include "engine/platform/program_lookup.h"

namespace tavro {

TParsedCommand SplitCommandWords(const std::string& text) {
    platform::TCommandWords split = platform::SplitCommandWords(text);
    return {std::move(split.words), std::move(split.error)};
}

TParsedCommand ParseCommandLine(const std::string& text) {
    if (!text.empty() && platform::IsRegularFile(text)) {
        // A bare name must not be looked up in PATH: it is the file here.
        std::string path = platform::HoldsPath(text) ? text : platform::PathHere(text);
        return {{path}, {}};
    }
    return SplitCommandWords(text);
}

}  // namespace tavro
