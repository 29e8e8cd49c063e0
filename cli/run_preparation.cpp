/*
 * Runs the steps between parsing the options and the first round, ordered so that every refusal
 * comes before anything is made. It collects the program command lines that must or may be built
 * and builds them through PreparePrograms, using the user's compile and run templates and the
 * build cache. It stops at once if an interrupt arrived during the builds. Only after that are the
 * prepared commands written back over the options, the replay inputs set up and the keep folder
 * created. Every refusal prints one line and yields exit status 2.
 */
#include "cli/run_preparation.h"

#include "cli/replay_setup.h"

#include <cstdio>

#include "engine/build/build_cache.h"
#include "engine/platform/files.h"
#include "engine/platform/interrupts.h"
#include "engine/build/program_preparation.h"
#include "engine/run/run_programs.h"

namespace tavro::cli {

namespace {

constexpr int kExitUsage = 2;

struct TOptionOf {
    const char* name;
    // This is a reference into the options, so the prepared command can be written back to the
    // field it came from.
    std::string& commandLine;
};

TOptionOf OptionOf(TRunProgram program, TCliOptions& options) {
    switch (program) {
    case TRunProgram::Generator: return {"--gen", options.source.generator};
    case TRunProgram::Standard: return {"--std", options.source.standard};
    case TRunProgram::Contestant: return {"--sol", options.source.contestant};
    case TRunProgram::Checker: return {"--checker", options.run.checker};
    case TRunProgram::Validator: return {"--validator", options.run.validator};
    case TRunProgram::Interactor: return {"--interactor", options.run.interactor};
    }
    return {"--sol", options.source.contestant};  // not reached: every program is named above
}

int Refuse(const std::string& message) {
    std::fprintf(stderr, "tavro: %s\n", message.c_str());
    return kExitUsage;
}

}  // namespace

std::optional<int> PrepareRun(TCliOptions& options) {
    std::vector<TProgramLine> lines;
    std::vector<std::string*> targets;  // where each line's prepared command goes
    for (const TRunProgramFacts& program : kRunPrograms) {
        const TOptionOf option = OptionOf(program.program, options);
        // The contestant's program is always checked; an interactive run may
        // have no standard program, and a replay no generator.
        const bool mayBeEmpty = program.program != TRunProgram::Contestant &&
                                (program.program != TRunProgram::Standard || !options.run.interactor.empty());
        if (option.commandLine.empty() && mayBeEmpty) continue;
        lines.push_back(
            {option.name, option.commandLine, program.wholeTextMayNameFile, program.program == TRunProgram::Generator});
        // targets stays parallel to lines, index for index, for the write-back below.
        targets.push_back(&option.commandLine);
    }
    TToolchainSettings toolchain;
    toolchain.compileTemplates = options.compileTemplates;
    toolchain.runTemplates = options.runTemplates;
    toolchain.cacheRoot = BuildCacheRoot();
    toolchain.stop = platform::InterruptHandle();
    std::string fault = PreparePrograms(
        lines, toolchain, [](const std::string& note) { std::fprintf(stderr, "tavro: %s\n", note.c_str()); });
    // A Ctrl+C during the builds ended the compilers: the tool ends as interrupted.
    if (platform::TInterrupt interrupt = platform::FirstInterrupt(); interrupt != platform::TInterrupt::None) {
        std::fprintf(stderr, "tavro: stopped before round 1\n");
        return platform::InterruptExitStatus(interrupt);
    }
    if (!fault.empty()) return Refuse(fault);
    // Prepared commands replace the typed ones only after every build succeeded, so a refused run
    // leaves the options as they were typed.
    for (std::size_t i = 0; i < lines.size(); ++i) *targets[i] = lines[i].commandLine;
    if (!options.testsDir.empty()) {
        std::string replayFault = SetUpReplay(options);
        if (!replayFault.empty()) return Refuse(replayFault);
    }

    // Only now, with nothing left to refuse, is anything of the user's made.
    if (!options.run.keepDir.empty()) {
        std::string error = platform::MakeDirectories(options.run.keepDir);
        if (!error.empty()) return Refuse("--keep: cannot create " + options.run.keepDir + ": " + error);
    }
    return std::nullopt;
}

}  // namespace tavro::cli
