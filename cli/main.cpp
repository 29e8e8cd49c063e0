// tavro: the comparison run from the command line.
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/campaign_range.h"
#include "cli/cli_options.h"
#include "cli/console_report.h"
#include "cli/run_preparation.h"
#include "engine/run/comparison_run.h"
#include "engine/text/convert.h"
#include "engine/programs/placeholders.h"
#include "engine/platform/containment.h"
#include "engine/platform/environment.h"
#include "engine/platform/files.h"
#include "engine/platform/interrupts.h"
#include "engine/platform/process.h"
#include "engine/run/run_error.h"

namespace {

// 0 means no failing round, 1 means failures or a run that went wrong, and 2 means options or
// preparation were refused.
constexpr int kExitSame = 0;
constexpr int kExitFailures = 1;
constexpr int kExitUsage = 2;
// The status a shell reports for a process ended by SIGPIPE.
constexpr int kExitBrokenPipe = 141;

// Atomic because the interrupt callback reads it; it is null before the comparison is registered
// and after it ends.
std::atomic<tavro::TComparison*> gRunning{nullptr};

// Does nothing while no run is registered.
void StopRunning() noexcept {
    if (tavro::TComparison* run = gRunning.load()) run->RequestStop();
}

// Chooses the run seed and says which, when the generator depends on one.
std::optional<std::uint64_t> SettleSeed(tavro::cli::TCliOptions& options) {
    // No seed when the generator does not use one; without --seed a random seed is chosen and
    // printed, so the run can be repeated.
    if (!tavro::UsesSeed(options.source.generator)) return std::nullopt;
    if (!options.seedGiven) {
        options.run.seed = tavro::RandomRunSeed();
        std::fprintf(stderr, "tavro: seed %llu\n", static_cast<unsigned long long>(options.run.seed));
    }
    return options.run.seed;
}

void WarnAboutJobs(unsigned jobs) {
    unsigned cores = tavro::platform::ProcessorCount();
    // Only a warning: the run still goes ahead with that many jobs.
    if (jobs > cores)
        std::fprintf(stderr, "tavro: --jobs %u is more than the %u processors here; times will be unreliable\n", jobs,
                     cores);
}

// Refuses the run before round 1 when its numbers or its folders do not do;
// the exit status then.
std::optional<int> RefusedBeforeRoundOne(tavro::cli::TCliOptions& options, tavro::TComparison& comparison) {
    try {
        // The repeat count's error is thrown before the time limit's, so when both are bad, the
        // repeat count's is reported.
        if (options.roundsError) throw *options.roundsError;
        if (options.timeLimitError) throw *options.timeLimitError;
        comparison.Prepare(options.source);
    } catch (const tavro::EConvertError& e) {
        // Printed without the "tavro:" prefix the run errors get.
        std::fprintf(stderr, "%s\n", tavro::WithClosingPeriod(e.what()).c_str());
        return kExitUsage;
    } catch (const tavro::TRunError& e) {
        std::fprintf(stderr, "tavro: %s\n", tavro::WithClosingPeriod(e.what()).c_str());
        if (e.AnotherScratchFolderHelps())
            std::fprintf(stderr, "tavro: pick another scratch folder with --scratch DIR\n");
        return kExitUsage;
    }
    return std::nullopt;
}

// What the run's end says: the summary, and the exit status.
int EndOfRun(const tavro::cli::TCliOptions& options, std::optional<std::uint64_t> seed,
             const tavro::TComparison& comparison, const tavro::cli::TConsoleReport& report, bool campaignStopped) {
    // The summary is printed only for --quiet and only while standard output still works; in JSON
    // mode it goes to standard error.
    if (options.summary && report.OutputError().empty()) {
        std::FILE* to = options.output == tavro::cli::TOutputMode::Json ? stderr : stdout;
        std::fprintf(to, "%s\n", tavro::cli::SummaryLine(report.Tally(), seed).c_str());
    }
    if (!report.OutputError().empty()) {
        std::fprintf(stderr, "tavro: writing the report: %s\n", report.OutputError().c_str());
        // A failed report write decides the status before interrupts and failing rounds do.
        return report.OutputPipeBroken() ? kExitBrokenPipe : kExitFailures;
    }
    // An interrupt sets the status only if it also stopped the comparison.
    if (tavro::platform::TInterrupt interrupt = tavro::platform::FirstInterrupt();
        interrupt != tavro::platform::TInterrupt::None && comparison.StopRequested()) {
        std::fprintf(stderr, "tavro: stopped after %llu rounds\n",
                     static_cast<unsigned long long>(report.Tally().rounds));
        return tavro::platform::InterruptExitStatus(interrupt);
    }
    if (campaignStopped && report.Tally().failed == 0)
        std::fprintf(stderr, "tavro: the campaign was stopped after %llu rounds\n",
                     static_cast<unsigned long long>(report.Tally().rounds));
    // A run that could not start or could not save its result gives 1 even when no round failed.
    if (!comparison.CannotRunReason().empty() || comparison.ResultFileFailed()) return kExitFailures;
    return report.Tally().failed == 0 ? kExitSame : kExitFailures;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any signal disposition changes: what the tool was started with
    // is what its programs get.
    tavro::platform::PrepareForRuns();
    tavro::platform::UseBinaryStandardStreams();
    // The campaign subcommand is dispatched before normal parsing; skipping two words drops the
    // program's name and "campaign".
    if (argc > 1 && std::string(argv[1]) == "campaign") {
        std::vector<std::string> words = tavro::platform::ProgramArguments(argc, argv);
        return tavro::cli::CampaignCommand({words.begin() + 2, words.end()});
    }
    tavro::cli::TParseOutcome parsed = tavro::cli::ParseArguments(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    tavro::cli::TCliOptions& options = *parsed.options;
    // Ctrl+C while the sources build ends the compilers and the tool at once.
    tavro::platform::CatchInterrupts(StopRunning);
    if (std::optional<int> refused = tavro::cli::PrepareRun(options)) return *refused;
    // An interrupt during the build ends the tool before a seed is chosen or a round runs.
    if (tavro::platform::TInterrupt early = tavro::platform::FirstInterrupt();
        early != tavro::platform::TInterrupt::None)
        return tavro::platform::InterruptExitStatus(early);
    const std::optional<std::uint64_t> seed = SettleSeed(options);
    WarnAboutJobs(options.run.jobs);
    std::optional<tavro::cli::TCampaignRange> campaign;
    if (!options.campaignDir.empty()) {
        campaign.emplace(options, seed);
        // Begin may finish the whole command itself, with the status it returns.
        if (std::optional<int> done = campaign->Begin(options)) return *done;
    }

    tavro::TResultPath resultPath;
    if (options.source.saveResult) resultPath.SetResultPath(options.saveResult);
    tavro::TComparison comparison(resultPath, options.settings, options.run);
    if (std::optional<int> refused = RefusedBeforeRoundOne(options, comparison)) return *refused;
    // A broken standard output stops the comparison through this callback.
    tavro::cli::TConsoleReport report(options.output, seed.has_value(), options.settings.repeatCount,
                                      [&comparison] { comparison.RequestStop(); });
    report.HandOverFailures(tavro::cli::TFailureReport(options, seed), options.run.Explains(),
                            !options.run.checker.empty() || !options.run.interactor.empty());
    gRunning.store(&comparison);
    // A Ctrl+C that came before this point finds no run to stop.
    if (tavro::platform::FirstInterrupt() != tavro::platform::TInterrupt::None) comparison.RequestStop();
    if (campaign) campaign->Start(report, [&comparison] { comparison.RequestStop(); });
    // With a campaign, the campaign receives the rounds; Start has just given it the console
    // report.
    tavro::TReportSink& sink = campaign ? static_cast<tavro::TReportSink&>(*campaign) : report;
    try {
        comparison.RunComparison(options.source, sink);
    } catch (const std::exception& e) {
        // Cleared before returning, so the interrupt callback never reaches the destroyed
        // comparison.
        gRunning.store(nullptr);
        std::fprintf(stderr, "tavro: %s\n", tavro::WithClosingPeriod(e.what()).c_str());
        return kExitFailures;
    }
    gRunning.store(nullptr);
    // The campaign finishes before the report prints its held lines and the summary is written.
    const bool campaignStopped = campaign && campaign->Finish();
    report.Finish();
    return EndOfRun(options, seed, comparison, report, campaignStopped);
}
