// tavro: the comparison run from the command line.
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "cli/console_report.h"
#include "engine/comparison_run.h"
#include "engine/convert.h"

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
    // A closed output pipe is noticed as a failed write, which stops the run.
    std::signal(SIGPIPE, SIG_IGN);
}

struct TOptions {
    tavro::TFixedRunSource source;
    std::string saveResult;
};

}  // namespace

int main(int argc, char** argv) {
    TOptions options;
    CLI::App app{"TAVRO Compare: runs a generator, a standard solution and a contestant's solution round by "
                 "round and compares their outputs.",
                 "tavro"};
    app.set_version_flag("--version", "1.0.0.14");
    app.add_option("--gen", options.source.generator, "data generator's command line")->required();
    app.add_option("--std", options.source.standard, "standard (reference) program's command line")->required();
    app.add_option("--sol", options.source.contestant, "contestant's program's command line")->required();
    app.add_option("--rounds", options.source.repeatCount, "number of rounds (default 1; $A and 0xA are hex)");
    app.add_option("--time-limit", options.source.timeLimit,
                   "contestant's time limit in milliseconds (default 1000; -1: none)");
    app.add_flag("--ignore-space", options.source.ignoreSpace, "pass over spaces when comparing");
    app.add_option("--save-result", options.saveResult, "write a header block for every round to FILE")
        ->type_name("FILE");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : kExitUsage;
    }

    tavro::TResultPath resultPath;
    if (app.count("--save-result")) {
        resultPath.SetResultPath(options.saveResult);
        options.source.saveResult = true;
    }
    tavro::TComparison comparison(resultPath);
    tavro::cli::TConsoleReport report([&comparison] { comparison.RequestStop(); });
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
    if (comparison.StopRequested()) {
        std::fprintf(stderr, "tavro: stopped after %llu rounds\n", report.Rounds());
        return kExitInterrupted;
    }
    return report.Failures() == 0 ? kExitSame : kExitFailures;
}
