// tavro: the comparison run from the command line.
#include <atomic>
#include <csignal>
#include <cstdio>

#include "cli/cli_options.h"
#include "cli/console_report.h"
#include "cli/run_preparation.h"
#include "engine/comparison_run.h"
#include "engine/convert.h"
#include "engine/placeholders.h"
#include "engine/platform/process.h"

namespace {

constexpr int kExitSame = 0;
constexpr int kExitFailures = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

std::atomic<tavro::TComparison*> gRunning{nullptr};

extern "C" void OnStopSignal(int) {
    if (tavro::TComparison* run = gRunning.load()) run->RequestStop();
}

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
    // A closed output pipe shows as a failed write, which stops the run.
    std::signal(SIGPIPE, SIG_IGN);
}

// Chooses the run seed and says which, when the generator depends on one.
std::optional<std::uint64_t> SettleSeed(tavro::cli::TCliOptions& options) {
    if (!tavro::UsesSeed(options.source.generator)) return std::nullopt;
    if (!options.seedGiven) {
        options.run.seed = tavro::RandomRunSeed();
        std::fprintf(stderr, "tavro: seed %llu\n", static_cast<unsigned long long>(options.run.seed));
    }
    return options.run.seed;
}

void WarnAboutJobs(unsigned jobs) {
    unsigned cores = tavro::platform::ProcessorCount();
    if (jobs > cores)
        std::fprintf(stderr, "tavro: --jobs %u is more than the %u processors here; times will be unreliable\n", jobs,
                     cores);
}

}  // namespace

int main(int argc, char** argv) {
    tavro::cli::TParseOutcome parsed = tavro::cli::ParseArguments(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    tavro::cli::TCliOptions& options = *parsed.options;
    if (std::optional<int> refused = tavro::cli::PrepareRun(options)) return *refused;
    const std::optional<std::uint64_t> seed = SettleSeed(options);
    WarnAboutJobs(options.run.jobs);

    tavro::TResultPath resultPath;
    if (options.source.saveResult) resultPath.SetResultPath(options.saveResult);
    tavro::TComparison comparison(resultPath, options.run);
    tavro::cli::TConsoleReport report(options.output, seed.has_value(), options.roundCount,
                                      [&comparison] { comparison.RequestStop(); });
    report.HandOverFailures(tavro::cli::TFailureReport(options, seed), options.run.Explains(),
                            !options.run.checker.empty());
    gRunning.store(&comparison);
    InstallStopHandlers();
    try {
        comparison.RunComparison(options.source, report);
    } catch (const tavro::EConvertError& e) {
        std::fprintf(stderr, "%s\n", tavro::WithClosingPeriod(e.what()).c_str());
        return kExitUsage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavro: %s\n", tavro::WithClosingPeriod(e.what()).c_str());
        return kExitUsage;
    }
    gRunning.store(nullptr);
    report.Finish();
    if (options.summary) {
        std::FILE* to = options.output == tavro::cli::TOutputMode::Json ? stderr : stdout;
        std::fprintf(to, "%s\n", tavro::cli::SummaryLine(report.Tally(), seed).c_str());
    }
    if (comparison.StopRequested()) {
        std::fprintf(stderr, "tavro: stopped after %llu rounds\n",
                     static_cast<unsigned long long>(report.Tally().rounds));
        return kExitInterrupted;
    }
    return report.Tally().failed == 0 ? kExitSame : kExitFailures;
}
