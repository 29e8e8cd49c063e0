/*
 * Turns the tavro command line into TCliOptions. Options are registered in four groups, with texts
 * that need checking read first into TRawOptions; after CLI11 parses, ParseArguments drops unset
 * language templates, records which options were given, then runs ValidateJudging,
 * ConvertRunNumbers and Validate in that order, converting the raw texts and throwing TUsageError
 * on any conflict. Every error is caught in ParseArguments and becomes exit status 2, or 0 for
 * --help and --version; a successful parse also settles the output mode.
 */
#include "cli/cli_options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <limits>

#include "cli/extra_mode_options.h"
#include "cli/option_suggestion.h"
#include "cli/shell_completion.h"
#include "engine/platform/environment.h"
#include "engine/text/convert.h"
#include "engine/run/judge_limits.h"
#include "engine/run/option_conflicts.h"
#include "engine/programs/placeholders.h"
#include "engine/build/source_language.h"
#include "tavro/version.h"

namespace tavro::cli {

namespace {

constexpr int kExitUsage = 2;

// A usage error: the message on stderr, exit 2.
struct TUsageError {
    std::string message;
};

// An empty text means the option was not given and maps to kNoTimeLimit; any other text goes
// through RunNumberFromText, whose EConvertError is caught in ParseArguments.
std::uint32_t StageTimeLimit(const std::string& text) {
    if (text.empty()) return kNoTimeLimit;
    return RunNumberFromText(text);
}

void ParseCompareMode(const std::string& text, TRunOptions& run) {
    // An empty or bytes mode leaves run.compareMode as it was.
    if (text.empty() || text == "bytes") return;
    if (text == "tokens") {
        run.compareMode = TCompareMode::Tokens;
        return;
    }
    // The whole text after float: must parse and lie in [0, 1e300): float:1e-6 sets EPS 0.000001,
    // while float:-1, float:0.5x, float:inf and float:nan fall through to the error, since NaN
    // fails value >= 0 and infinity fails value < 1e300.
    if (text.rfind("float:", 0) == 0) {
        const std::string eps = text.substr(6);
        double value = -1;
        auto [end, error] = std::from_chars(eps.data(), eps.data() + eps.size(), value);
        if (error == std::errc() && end == eps.data() + eps.size() && value >= 0 && value < 1e300) {
            run.compareMode = TCompareMode::Float;
            run.floatEps = value;
            return;
        }
    }
    throw TUsageError{"--compare takes bytes, tokens or float:EPS with EPS a number of at least 0, not '" + text + "'"};
}

// A decimal from 0 to 2^64 - 1 and nothing else: no sign, no blanks, no hex,
// so that a seed is never quietly changed into another one.
std::uint64_t ParseSeed(const std::string& text) {
    std::uint64_t value = 0;
    // digitsOnly turns away an empty text and any character but 0-9; from_chars reports a value
    // past 2^64 - 1 as out of range, so 18446744073709551616 is refused too. Leading zeros pass:
    // 007 gives 7.
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!digitsOnly || error != std::errc() || end != text.data() + text.size())
        throw TUsageError{"--seed takes a decimal number from 0 to 18446744073709551615, not '" + text + "'"};
    return value;
}

// The two numbers, converted once here; a text that is no integer is kept to
// be refused where the run starts.
void ConvertRunNumbers(TCliOptions& options, const std::string& rounds, const std::string& timeLimit,
                       bool timeLimitGiven) {
    // A bad rounds text is kept in roundsError instead of thrown, so the run reports it later;
    // repeatCount then keeps its previous value.
    try {
        options.settings.repeatCount = RunNumberFromText(rounds);
    } catch (const EConvertError& e) {
        options.roundsError = e;
    }
    // A CPU-time limit alone gives the wall clock judges give it.
    if (!timeLimitGiven && options.run.cpuTimeLimitMs) {
        options.settings.timeLimitMs = static_cast<std::uint32_t>(WallClockForCpuLimitMs(options.run.cpuTimeLimitMs));
        // Returning here leaves timeLimitText, including its default 1000, unparsed.
        return;
    }
    try {
        options.settings.timeLimitMs = RunNumberFromText(timeLimit);
    } catch (const EConvertError& e) {
        options.timeLimitError = e;
    }
}

void CheckRoundRange(TCliOptions& options) {
    if (options.roundsError) return;  // the run itself reports it, as the window does
    const std::uint32_t count = options.settings.repeatCount;
    // The sum is taken in 64 bits so it cannot wrap: --first-round 4294967290 with 10 rounds ends
    // at 4294967299, past the 32-bit maximum, and is refused. A count of 0 is not checked.
    if (count > 0 && std::uint64_t{options.run.firstRound} + count - 1 > std::numeric_limits<std::uint32_t>::max())
        throw TUsageError{"--first-round " + std::to_string(options.run.firstRound) +
                          " leaves no room for that many rounds (the last round is 4294967295)"};
}

// Replay, validator, keep-max and the judge's limits, which only need to agree
// with the options around them.
void ValidateJudging(TCliOptions& options, bool keepMaxGiven, bool stackGiven, const std::string& stackText) {
    // Exactly one input source is allowed: the generator, or a replay folder or file.
    if (options.testsDir.empty() && options.source.generator.empty())
        throw TUsageError{"--gen is required (or --tests DIR, to replay the inputs in DIR)"};
    if (!options.testsDir.empty() && !options.source.generator.empty())
        throw TUsageError{"--gen and --tests cannot be used together: --tests DIR takes the generator's place"};
    // keepMaxGiven comes from CLI11's count, so even --keep-max 100, the default value, needs
    // --keep.
    if (keepMaxGiven && options.run.keepDir.empty()) throw TUsageError{"--keep-max needs --keep DIR"};
    if (stackGiven) {
        // The text is first parsed to a byte count, then StackLimitRefusal may still turn down a
        // parsed value; its message is the whole error.
        std::optional<std::uint64_t> bytes = ParseStackLimitBytes(stackText);
        if (!bytes)
            throw TUsageError{"--stack-limit takes a whole number of MB from 1 to 1048576, or unlimited, not '" +
                              stackText + "'"};
        if (std::string refusal = StackLimitRefusal(*bytes, "--stack-limit " + stackText); !refusal.empty())
            throw TUsageError{refusal};
        options.run.stackBytes = *bytes;
    }
}

void Validate(TCliOptions& options, const std::string& seed, const std::string& compare, const std::string& genLimit,
              const std::string& stdLimit, double memoryMb, double outputMb) {
    // Without --seed, run.seed is left as it was.
    if (options.seedGiven) options.run.seed = ParseSeed(seed);
    const std::string placeholderError = CheckPlaceholders(options.source.generator);
    if (!placeholderError.empty()) throw TUsageError{"--gen: " + placeholderError};
    // The conflict check uses only whether --checker and --compare were given, and runs before
    // ParseCompareMode reads the mode.
    if (std::string conflict =
            CheckerConflict(!options.run.checker.empty(), !compare.empty(), "--checker", "--compare");
        !conflict.empty())
        throw TUsageError{conflict};
    ParseCompareMode(compare, options.run);
    options.run.generatorTimeLimitMs = StageTimeLimit(genLimit);
    options.run.standardTimeLimitMs = StageTimeLimit(stdLimit);
    // MB become KB and bytes by scaling and truncation: --memory-limit 256 gives 262144 KB,
    // --output-limit 1.5 gives 1572864 bytes; an option not given stays 0.
    options.run.memoryLimitKb = static_cast<std::uint64_t>(memoryMb * 1024);
    options.run.outputLimitBytes = static_cast<std::uint64_t>(outputMb * 1024 * 1024);
    // Must follow ConvertRunNumbers, because it reads repeatCount and roundsError.
    CheckRoundRange(options);
    if (std::string fault = CheckExtraModeOptions(options.run, options.source.standard); !fault.empty())
        throw TUsageError{fault};
    // Naming a result file with --save-result turns saving on.
    if (!options.saveResult.empty()) options.source.saveResult = true;
}

// What the options are read into before they are checked and converted.
struct TRawOptions {
    std::string seedText, compare, genLimit, stdLimit, stackText;
    std::string roundsText = "1", timeLimitText = "1000";
    double memoryMb = 0, outputMb = 0;
    bool quiet = false, json = false;
    // Whether these were given, once parsed.
    CLI::Option *rounds = nullptr, *timeLimit = nullptr, *seed = nullptr, *keepMax = nullptr, *stack = nullptr;
};

// The window's fields: the three programs, the rounds, the time limit, the result file.
void AddFieldOptions(CLI::App& app, TCliOptions& options, TRawOptions& raw) {
    app.add_option("--gen", options.source.generator,
                   "data generator's command line ({round}, {seed}, {seed64}, {a..b}; {{ and }} for braces); "
                   "required unless --tests");
    app.add_option("--std", options.source.standard,
                   "standard (reference) program's command line; with --interactor optional, its output the answer");
    // --sol is the only option CLI11 itself insists on; --gen is checked later because --tests may
    // take its place.
    app.add_option("--sol", options.source.contestant, "contestant's program's command line")->required();
    raw.rounds = app.add_option("--rounds", raw.roundsText, "number of rounds (default 1; $A and 0xA are hex)");
    raw.timeLimit = app.add_option("--time-limit", raw.timeLimitText,
                                   "contestant's wall-clock time limit in milliseconds (default 1000, or twice "
                                   "--cpu-time-limit; -1: none)");
    app.add_flag("--ignore-space", options.source.ignoreSpace, "pass over spaces when comparing");
    app.add_option("--save-result", options.saveResult, "write a header block for every round to FILE")
        ->type_name("FILE");
}

// Hunting bugs at scale: stopping, keeping, explaining, seeds, jobs, limits, judging.
void AddStressOptions(CLI::App& app, TCliOptions& options, TRawOptions& raw) {
    app.add_flag("--stop-on-failure", options.run.stopOnFailure, "end the run after the first failing round");
    app.add_option("--keep", options.run.keepDir, "keep failing rounds' input and outputs in DIR")->type_name("DIR");
    app.add_flag("--explain", options.run.explain, "say where the outputs first differ");
    raw.seed = app.add_option("--seed", raw.seedText,
                              "run seed for {seed}, {seed64} and {a..b}: 0 to 2^64-1 (default: random)");
    // This bounds only the first round; CheckRoundRange bounds the last.
    app.add_option("--first-round", options.run.firstRound, "number of the first round (default 1)")
        ->check(CLI::Range(1u, std::numeric_limits<std::uint32_t>::max()));
    app.add_option("--jobs", options.run.jobs, "rounds run at once (default 1)")->check(CLI::Range(1u, 256u));
    app.add_option("--gen-time-limit", raw.genLimit, "generator's time limit in milliseconds (default: none)");
    app.add_option("--std-time-limit", raw.stdLimit, "standard program's time limit in milliseconds (default: none)");
    app.add_option("--memory-limit", raw.memoryMb, "peak memory limit for every program, in MB")
        ->check(CLI::PositiveNumber);
    app.add_option("--output-limit", raw.outputMb, "output size limit for every program, in MB")
        ->check(CLI::PositiveNumber);
    app.add_option("--checker", options.run.checker, "checker run as CMD input output answer");
    app.add_option("--checker-time-limit", options.run.checkerTimeLimitMs,
                   "checker's wall-clock time limit in milliseconds (default 10000)")
        ->check(CLI::Range(1u, std::numeric_limits<std::uint32_t>::max() - 1));
    app.add_option("--scratch", options.run.scratchDir,
                   "scratch folder for the round's files (default Temp); one run at a time uses it")
        ->type_name("DIR");
    app.add_option("--compare", raw.compare, "built-in comparison: bytes (default), tokens or float:EPS");
}

// How each language's sources are built or run.
void AddSourceOptions(CLI::App& app, TCliOptions& options) {
    for (const TSourceLanguage& language : SourceLanguages()) {
        const std::string suffix = language.optionSuffix;
        // A language with a compile template gets a --compile- option and no --run- one; one whose
        // compile text is empty gets --run- instead. Both index a map by suffix, adding an empty
        // entry for every language even when unused.
        if (*language.compile)
            app.add_option("--compile-" + suffix, options.compileTemplates[suffix],
                           std::string("how to build ") + language.name + " sources ({src}, {out}; default '" +
                               language.compile + "')")
                ->type_name("TEMPLATE");
        else
            app.add_option(
                   "--run-" + suffix, options.runTemplates[suffix],
                   std::string("how to run ") + language.name + " sources ({src}; default '" + language.run + "')")
                ->type_name("TEMPLATE");
    }
}

// The judge's options, replay, validation, the campaign and the output.
void AddJudgingOptions(CLI::App& app, TCliOptions& options, TRawOptions& raw) {
    AddExtraModeOptions(app, options.run);
    app.add_option("--tests", options.testsDir,
                   "replay every *.in in DIR, in name order, in place of the generator (such as a --keep folder), "
                   "or the one input FILE")
        ->type_name("DIR|FILE");
    raw.keepMax = app.add_option("--keep-max", options.run.keepMax,
                                 "keep at most N failing cases, the smallest inputs (default 100)")
                      ->check(CLI::Range(1u, std::numeric_limits<std::uint32_t>::max()));
    app.add_option("--validator", options.run.validator,
                   "validator reading each input on its standard input; exit 0 means valid (testlib)");
    raw.stack = app.add_option("--stack-limit", raw.stackText,
                               "stack size for the generator, standard and contestant programs in MB, or unlimited "
                               "(default: the tool's own)")
                    ->type_name("MB");
    app.add_option("--cpu-time-limit", options.run.cpuTimeLimitMs,
                   "contestant's CPU time (user + system) limit in milliseconds, as judges count it")
        ->type_name("MS")
        ->check(CLI::Range(1u, kMaxCpuTimeLimitMs));
    app.add_option("--campaign", options.campaignDir,
                   "one range of a campaign: failures, each distinct input once, and progress kept in DIR (a "
                   "folder every range sees); a STOP there stops every range; see tavro campaign DIR")
        ->type_name("DIR");
    app.add_flag("--quiet", raw.quiet, "print only failing rounds and a summary");
    app.add_flag("--json", raw.json, "print one JSON object per round instead of the report");
}

}  // namespace

// Returns either the options with status 0, or no options with the status to exit with.
TParseOutcome ParseArguments(int argc, char** argv) {
    TCliOptions options;
    options.arguments = platform::ProgramArguments(argc, argv);
    TRawOptions raw;
    CLI::App app{
        "TAVRO Compare: runs a data generator, a standard program and a contestant's program round by "
        "round and compares the two outputs.",
        "tavro"};
    app.set_version_flag("--version", kVersion);
    AddFieldOptions(app, options, raw);
    AddStressOptions(app, options, raw);
    AddSourceOptions(app, options);
    AddJudgingOptions(app, options, raw);
    AddCompletionOption(app, "tavro");
    try {
        // CLI11 takes the arguments last first, without the program's name.
        app.parse(std::vector<std::string>(options.arguments.rbegin(), options.arguments.rend() - 1));
        // Options not given keep the language's default.
        std::erase_if(options.compileTemplates, [](const auto& entry) { return entry.second.empty(); });
        std::erase_if(options.runTemplates, [](const auto& entry) { return entry.second.empty(); });
        // These count() calls must follow parse, which is what sets them.
        options.seedGiven = raw.seed->count() > 0;
        options.roundsGiven = raw.rounds->count() > 0;
        ValidateJudging(options, raw.keepMax->count() > 0, raw.stack->count() > 0, raw.stackText);
        ConvertRunNumbers(options, raw.roundsText, raw.timeLimitText, raw.timeLimit->count() > 0);
        Validate(options, raw.seedText, raw.compare, raw.genLimit, raw.stdLimit, raw.memoryMb, raw.outputMb);
    } catch (const CLI::ParseError& e) {
        // CLI11 returns 0 for --help and --version and a nonzero code for a real error; either way
        // suggestions for unknown options follow and no options are returned.
        int code = app.exit(e);
        for (const std::string& line : SuggestionsForUnknown(app)) std::fprintf(stderr, "tavro: %s\n", line.c_str());
        return {std::nullopt, code == 0 ? 0 : kExitUsage};
    } catch (const TUsageError& e) {
        std::fprintf(stderr, "tavro: %s\n", e.message.c_str());
        return {std::nullopt, kExitUsage};
    } catch (const EConvertError& e) {
        // Conversion errors, such as a stage time limit's, carry their own text and are printed
        // without the tavro: prefix, ending in a period.
        std::fprintf(stderr, "%s\n", WithClosingPeriod(e.what()).c_str());
        return {std::nullopt, kExitUsage};
    }
    options.run.expandPlaceholders = true;
    options.run.shownNames = {"--validator", "--keep-max"};
    // --json wins over --quiet when both are given.
    options.output = raw.json ? TOutputMode::Json : raw.quiet ? TOutputMode::Quiet : TOutputMode::Report;
    options.summary = raw.quiet;
    // Failing rounds are all a quiet run shows, so it shows where they differ.
    if (raw.quiet) options.run.explain = true;
    return {std::move(options), 0};
}

}  // namespace tavro::cli
