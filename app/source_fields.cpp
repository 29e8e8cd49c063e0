/*
 * Finds each window field and Run menu command whose text names a source file, builds them
 * together through the engine's PreparePrograms with the shared build cache and the interrupt
 * handle, then writes the rewritten command lines back into those same fields. FieldOf ties each
 * engine program to its window label and to the string it edits. Fields that name no source file
 * are never passed on.
 */
#include "app/source_fields.h"

#include <stdexcept>

#include "engine/build/build_cache.h"
#include "engine/programs/command_line.h"
#include "engine/build/program_preparation.h"
#include "engine/build/source_language.h"
#include "engine/platform/interrupts.h"
#include "engine/run/run_programs.h"

namespace tavro::app {

namespace {

// True when the whole text is a source path, or when the first word of the parsed command line is,
// so a source path followed by arguments also counts.
bool NamesSourceFile(const std::string& commandLine) {
    if (LanguageOfSource(commandLine)) return true;
    TParsedCommand command = ParseCommandLine(commandLine);
    return !command.argv.empty() && LanguageOfSource(command.argv[0]);
}

struct TField {
    const char* name;
    std::string& text;
};

TField FieldOf(TRunProgram program, TWindowFields& fields, TRunMenuOptions& options) {
    switch (program) {
    case TRunProgram::Generator: return {"Data generated Program", fields.generator};
    case TRunProgram::Standard: return {"Standard Program", fields.standard};
    case TRunProgram::Contestant: return {"Contestant's Program", fields.contestant};
    case TRunProgram::Checker: return {"Checker", options.checker};
    case TRunProgram::Validator: return {"Validator", options.validator};
    case TRunProgram::Interactor: return {"Interactor", options.interactor};
    }
    return {"Contestant's Program", fields.contestant};  // not reached: every program is named above
}

}  // namespace

void BuildSourceFields(TWindowFields& fields, TRunMenuOptions& options) {
    std::vector<TProgramLine> lines;
    std::vector<std::string*> targets;
    for (const TRunProgramFacts& program : kRunPrograms) {
        const TField field = FieldOf(program.program, fields, options);
        if (!NamesSourceFile(field.text)) continue;
        TProgramLine line;
        line.option = field.name;
        line.commandLine = field.text;
        line.wholeTextMayNameFile = program.wholeTextMayNameFile;
        lines.push_back(line);
        // targets[i] pairs with lines[i]; both grow together so the final loop writes each
        // prepared command back into its own field.
        targets.push_back(&field.text);
    }
    if (lines.empty()) return;
    TToolchainSettings toolchain;
    toolchain.cacheRoot = BuildCacheRoot();
    toolchain.stop = platform::InterruptHandle();
    // Build progress is dropped and only the returned fault matters; a fault throws before any
    // field is rewritten, so a failed build leaves fields and options as typed.
    const std::string fault = PreparePrograms(lines, toolchain, [](const std::string&) {});
    if (!fault.empty()) throw std::runtime_error(fault);
    for (std::size_t i = 0; i < lines.size(); ++i) *targets[i] = lines[i].commandLine;
}

}  // namespace tavro::app
