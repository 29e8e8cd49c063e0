/*
 * Checks every program line before round 1, and replaces each line whose program is a source file
 * of a known language with the words that run its build. Lines are classified first and queued as
 * builds, and each other program is checked as runnable. All the builds then go to BuildSources in
 * one call. Only when every check and build succeeds are the command lines rewritten, so on any
 * error `lines` is left as typed.
 */
#include "engine/build/program_preparation.h"

#include "engine/programs/command_line.h"
#include "engine/programs/placeholders.h"
#include "engine/platform/program_lookup.h"
#include "engine/platform/files.h"
#include "engine/programs/program_check.h"
#include "engine/programs/shell_quote.h"

namespace tavro {

namespace {

// Looks the setting up by the language's option suffix, for example "cpp". A missing key gives the
// language's default. A key set to an empty compile template means the source is run directly.
std::string Setting(const std::map<std::string, std::string>& templates, const char* suffix, const char* fallback) {
    auto it = templates.find(suffix);
    return it == templates.end() ? fallback : it->second;
}

// The word as the placeholder expansion will give it back.
std::string WithLiteralBraces(const std::string& word) {
    std::string out;
    // Each brace is doubled, so "a{b}" becomes "a{{b}}", which expansion turns back into "a{b}".
    for (char c : word) out += c == '{' || c == '}' ? std::string(2, c) : std::string(1, c);
    return out;
}

// sources[k] belongs with builds[k] and with built.runWords[k]: all three are filled in the same
// order.
struct TSourceLine {
    std::size_t line;
    std::vector<std::string> arguments;  // after the source's own path
};

}  // namespace

std::string PreparePrograms(std::vector<TProgramLine>& lines, const TToolchainSettings& settings,
                            const TBuildNote& note) {
    std::vector<TSourceBuild> builds;
    std::vector<TSourceLine> sources;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TProgramLine& line = lines[i];
        TParsedCommand words;
        // A whole command line that names an existing file is taken as one word, so a path
        // containing blanks is not split.
        if (line.wholeTextMayNameFile && !line.commandLine.empty() && platform::IsRegularFile(line.commandLine))
            words.argv = {line.commandLine};
        else words = SplitCommandWords(line.commandLine);
        if (!words.error.empty()) return line.option + " '" + line.commandLine + "': " + words.error;
        // Only the generator has placeholders; its program is checked as round 1 would start it.
        const std::string program = line.hasPlaceholders ? ExpandPlaceholders(words.argv[0], 1, 0) : words.argv[0];
        if (const TSourceLanguage* language = LanguageOfSource(program)) {
            if (!platform::IsRegularFile(program)) return line.option + " " + program + ": no such file";
            TSourceBuild build;
            build.option = line.option;
            build.sourcePath = program;
            build.language = language;
            build.compileTemplate = Setting(settings.compileTemplates, language->optionSuffix, language->compile);
            build.runTemplate = Setting(settings.runTemplates, language->optionSuffix, language->run);
            builds.push_back(std::move(build));
            sources.push_back({i, std::vector<std::string>(words.argv.begin() + 1, words.argv.end())});
            continue;
        }
        // As starting it will: a bare name that is a file here is that file.
        const bool here = words.argv.size() == 1 && line.wholeTextMayNameFile && !platform::HoldsPath(program) &&
                          platform::IsRegularFile(program);
        std::string why = WhyNotRunnable(here ? platform::PathHere(program) : program);
        if (!why.empty()) return line.option + " " + program + ": " + why;
    }
    TSourceBuildOutcome built = BuildSources(builds, TBuildCache(settings.cacheRoot), note, settings.stop);
    if (!built.error.empty()) return built.error;
    for (std::size_t k = 0; k < sources.size(); ++k) {
        // The run words of the build are followed by the line's own arguments, which keep any
        // placeholders.
        std::vector<std::string> words = built.runWords[k];
        if (lines[sources[k].line].hasPlaceholders)
            for (std::string& word : words) word = WithLiteralBraces(word);
        words.insert(words.end(), sources[k].arguments.begin(), sources[k].arguments.end());
        lines[sources[k].line].commandLine = JoinQuotedForCommandLine(words);
    }
    return {};
}

}  // namespace tavro
