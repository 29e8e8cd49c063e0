#include "cli/run_preparation.h"

#include <cstdio>

#include "engine/build_cache.h"
#include "engine/platform/files.h"
#include "engine/program_preparation.h"

namespace tavro::cli {

namespace {

constexpr int kExitUsage = 2;

int Refuse(const std::string& message) {
    std::fprintf(stderr, "tavro: %s\n", message.c_str());
    return kExitUsage;
}

}  // namespace

std::optional<int> PrepareRun(TCliOptions& options) {
    std::vector<TProgramLine> lines = {
        {"--gen", options.source.generator, true, true},
        {"--std", options.source.standard, true, false},
        {"--sol", options.source.contestant, true, false},
    };
    if (!options.run.checker.empty()) lines.push_back({"--checker", options.run.checker, false, false});
    // An interactive run may have no standard program: nothing to check then.
    const bool noStandard = options.source.standard.empty();
    if (noStandard) lines.erase(lines.begin() + 1);
    if (!options.run.interactor.empty()) lines.push_back({"--interactor", options.run.interactor, false, false});
    TToolchainSettings toolchain;
    toolchain.compileTemplates = options.compileTemplates;
    toolchain.runTemplates = options.runTemplates;
    toolchain.cacheRoot = BuildCacheRoot();
    std::string fault = PreparePrograms(lines, toolchain, [](const std::string& note) {
        std::fprintf(stderr, "tavro: %s\n", note.c_str());
    });
    if (!fault.empty()) return Refuse(fault);
    if (noStandard) lines.insert(lines.begin() + 1, TProgramLine{"--std", "", true, false});
    options.source.generator = lines[0].commandLine;
    options.source.standard = lines[1].commandLine;
    options.source.contestant = lines[2].commandLine;
    std::size_t next = 3;
    if (!options.run.checker.empty()) options.run.checker = lines[next++].commandLine;
    if (!options.run.interactor.empty()) options.run.interactor = lines[next++].commandLine;

    // Only now, with nothing left to refuse, is anything of the user's made.
    if (!options.run.keepDir.empty()) {
        std::string error = platform::MakeDirectories(options.run.keepDir);
        if (!error.empty()) return Refuse("--keep: cannot create " + options.run.keepDir + ": " + error);
    }
    return std::nullopt;
}

}  // namespace tavro::cli
