#include "app/source_fields.h"

#include <stdexcept>

#include "engine/build/build_cache.h"
#include "engine/programs/command_line.h"
#include "engine/build/program_preparation.h"
#include "engine/build/source_language.h"
#include "engine/platform/interrupts.h"

namespace tavro::app {

namespace {

bool NamesSourceFile(const std::string& commandLine) {
    if (LanguageOfSource(commandLine)) return true;
    TParsedCommand command = ParseCommandLine(commandLine);
    return !command.argv.empty() && LanguageOfSource(command.argv[0]);
}

}  // namespace

void BuildSourceFields(TWindowFields& fields, TRunMenuOptions& options) {
    struct TField {
        const char* name;
        std::string& text;
        bool wholeText;  // as tavro takes them: a checker's and an interactor's words are always split
    };
    TField all[] = {{"Standard Program", fields.standard, true},
                    {"Contestant's Program", fields.contestant, true},
                    {"Data generated Program", fields.generator, true},
                    {"Checker", options.checker, false},
                    {"Validator", options.validator, true},
                    {"Interactor", options.interactor, false}};
    std::vector<TProgramLine> lines;
    std::vector<std::string*> targets;
    for (TField& field : all) {
        if (!NamesSourceFile(field.text)) continue;
        TProgramLine line;
        line.option = field.name;
        line.commandLine = field.text;
        line.wholeTextMayNameFile = field.wholeText;
        lines.push_back(line);
        targets.push_back(&field.text);
    }
    if (lines.empty()) return;
    TToolchainSettings toolchain;
    toolchain.cacheRoot = BuildCacheRoot();
    toolchain.stop = platform::InterruptHandle();
    const std::string fault = PreparePrograms(lines, toolchain, [](const std::string&) {});
    if (!fault.empty()) throw std::runtime_error(fault);
    for (std::size_t i = 0; i < lines.size(); ++i) *targets[i] = lines[i].commandLine;
}

}  // namespace tavro::app
