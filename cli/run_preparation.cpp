#include "cli/run_preparation.h"

#include "cli/replay_setup.h"

#include <cstdio>

#include "engine/build/build_cache.h"
#include "engine/platform/files.h"
#include "engine/platform/interrupts.h"
#include "engine/build/program_preparation.h"

namespace tavro::cli {

namespace {

constexpr int kExitUsage = 2;

int Refuse(const std::string& message) {
    std::fprintf(stderr, "tavro: %s\n", message.c_str());
    return kExitUsage;
}

}  // namespace

std::optional<int> PrepareRun(TCliOptions& options) {
    std::vector<TProgramLine> lines;
    std::vector<std::string*> targets;  // where each line's prepared command goes
    auto add = [&](const char* option, std::string& commandLine, bool wholeText, bool placeholders) {
        // An interactive run may have no standard program: nothing to check then.
        const bool mayBeEmpty = std::string(option) != "--sol" &&
                                (std::string(option) != "--std" || !options.run.interactor.empty());
        if (commandLine.empty() && mayBeEmpty) return;
        lines.push_back({option, commandLine, wholeText, placeholders});
        targets.push_back(&commandLine);
    };
    add("--gen", options.source.generator, true, true);  // none when --tests replays a folder
    add("--std", options.source.standard, true, false);
    add("--sol", options.source.contestant, true, false);
    add("--checker", options.run.checker, false, false);
    add("--validator", options.run.validator, true, false);
    add("--interactor", options.run.interactor, false, false);
    TToolchainSettings toolchain;
    toolchain.compileTemplates = options.compileTemplates;
    toolchain.runTemplates = options.runTemplates;
    toolchain.cacheRoot = BuildCacheRoot();
    toolchain.stop = platform::InterruptHandle();
    std::string fault = PreparePrograms(lines, toolchain, [](const std::string& note) {
        std::fprintf(stderr, "tavro: %s\n", note.c_str());
    });
    // A Ctrl+C during the builds ended the compilers: the tool ends as interrupted.
    if (platform::TInterrupt interrupt = platform::FirstInterrupt(); interrupt != platform::TInterrupt::None) {
        std::fprintf(stderr, "tavro: stopped before round 1\n");
        return platform::InterruptExitStatus(interrupt);
    }
    if (!fault.empty()) return Refuse(fault);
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
