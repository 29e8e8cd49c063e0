/*
 * Drives a comparison run. Prepare refuses too many jobs, sets up containment, opens a scratch
 * folder and checks that the result file is neither one of the run's programs nor inside that
 * folder. RunComparison then opens the result file and runs every round through TRoundLoop,
 * building each round's inputs from the window. Unless the loop could not go on or the user
 * stopped, it then does the after-rounds work, and at the end it removes the scratch folder and
 * closes the result file. RequestStop sets a shared flag and raises every worker's stop event.
 */
#include "engine/run/comparison_run.h"

#include "engine/run/after_rounds.h"
#include "engine/programs/command_line.h"
#include "engine/report/failure_words.h"
#include "engine/programs/placeholders.h"
#include "engine/platform/containment.h"
#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "engine/run/round_loop.h"
#include "engine/run/run_error.h"
#include "engine/run/run_programs.h"
#include "engine/programs/validator.h"

namespace tavro {

namespace {

std::string Capitalised(std::string text) {
    // Only an ASCII lowercase first letter is raised, e.g. "too many jobs" becomes "Too many
    // jobs"; other text comes back as given.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string CommandLineOf(TRunProgram program, TRunSource& window, const TRunOptions& options) {
    // Maps each run program to the command line it runs with: the checker, validator and
    // interactor come from the options, the other three from the window as it is now.
    switch (program) {
    case TRunProgram::Generator: return window.GeneratorCommand();
    case TRunProgram::Standard: return window.StandardCommand();
    case TRunProgram::Contestant: return window.ContestantCommand();
    case TRunProgram::Checker: return options.checker;
    case TRunProgram::Validator: return options.validator;
    case TRunProgram::Interactor: return options.interactor;
    }
    return {};
}

}  // namespace

TComparison::TComparison(const TResultPath& resultPath, TRunSettings settings, TRunOptions options)
    : resultPath_(resultPath), options_(std::move(options)), settings_(settings) {
    // A job count below one is treated as one.
    if (options_.jobs < 1) options_.jobs = 1;
    // Refused in Prepare, before anything is opened for the run.
    tooManyJobs_ = platform::RoomForJobs(options_.jobs);
    // When the jobs are refused, a single stop event is made; the refusal itself is thrown later,
    // by Prepare.
    if (!tooManyJobs_.empty()) options_.jobs = 1;
    for (unsigned i = 0; i < options_.jobs; ++i) stops_.push_back(std::make_unique<platform::TStopEvent>());
}

void TComparison::RequestStop() noexcept {
    // Sets the flag the run reads after its loop, then raises each worker's event; nothing here
    // clears either one.
    userStop_.store(true);
    for (auto& stop : stops_) stop->Raise();
}

void TComparison::CheckResultPath(TRunSource& window) const {
    // Only a run that saves a result can clash with one.
    if (!window.SaveResult()) return;
    const std::string& path = resultPath_.ResultPath();
    if (path.empty()) return;  // the open reports it
    for (const TRunProgramFacts& program : kRunPrograms) {
        const std::string commandLine = CommandLineOf(program.program, window, options_);
        // A program with no command line, or one that parses to no arguments, has nothing to clash
        // with.
        if (commandLine.empty()) continue;
        TParsedCommand command = ParseCommandLine(commandLine);
        if (command.argv.empty()) continue;
        // Resolves the program's first argument to the file that would run, then compares it with
        // the result path as the same file rather than by name.
        const std::string file = platform::FindProgram(command.argv[0]);
        if (!file.empty() && platform::SameFile(file, path))
            throw TRunError(TRunErrorKind::ResultFileIsAProgram,
                            "The result file " + path + " is " + program.inWords + "; choose another result file");
    }
    // Relies on Prepare having opened the scratch folder before this is called.
    if (scratch_ && scratch_->Contains(path))
        throw TRunError(TRunErrorKind::ResultFileInScratch,
                        "The result file " + path + " lies in the scratch folder " + scratch_->Path() +
                            ", which every run empties; choose another result file");
}

void TComparison::Prepare(TRunSource& window) {
    if (prepared_) return;
    if (!tooManyJobs_.empty())
        throw TRunError(TRunErrorKind::TooManyJobs, Capitalised(tooManyJobs_) + "; run fewer at once");
    // Set up before the scratch folder opens, so a failure here leaves nothing to remove.
    const std::string containment = platform::PrepareForRuns();
    if (!containment.empty())
        throw TRunError(TRunErrorKind::Containment, "Cannot contain the programs: " + containment);
    std::string error;
    std::optional<platform::TScratchDir> opened = platform::TScratchDir::Open(options_.scratchDir, true, error);
    if (!opened) throw TRunError(TRunErrorKind::ScratchFolder, Capitalised(error));
    scratch_.emplace(std::move(*opened));
    // A refused result path removes the scratch folder just opened, so a throwing Prepare leaves
    // nothing behind; prepared_ stays false and a later call tries again.
    try {
        CheckResultPath(window);
    } catch (...) {
        scratch_->RemoveSelf();
        scratch_.reset();
        throw;
    }
    prepared_ = true;
}

void TComparison::RunComparison(TRunSource& window, TReportSink& report) {
    Prepare(window);
    TResultFile resultFile;  // closed on every way out
    // A result file that cannot be opened only gives a warning; the rounds still run.
    std::string warning = resultFile.OpenResultFile(window.SaveResult(), resultPath_);
    if (!warning.empty()) {
        resultFileFailed_ = true;
        report.Warning(warning);
    }
    platform::DisableCoreDumps();
    report.Clear();
    TRoundLoop loop(options_, *scratch_, stops_, userStop_);
    // Builds each round's commands. Rounds count from 1, so round 1 replays the first test input,
    // while rounds past the end of that list use the generator, whose placeholders are expanded
    // with the round and seed when that is asked for.
    auto inputsFor = [&](std::uint32_t round, std::uint64_t seed) {
        TRoundInputs inputs;
        inputs.commands.standard = window.StandardCommand();
        inputs.commands.contestant = window.ContestantCommand();
        inputs.commands.generator = window.GeneratorCommand();
        if (!options_.testInputs.empty() && round - 1 < options_.testInputs.size())
            inputs.commands.inputFile = options_.testInputs[round - 1];
        if (options_.expandPlaceholders)
            inputs.commands.generator = ExpandPlaceholders(inputs.commands.generator, round, seed);
        inputs.ignoreSpace = window.IgnoreSpace();
        return inputs;
    };
    TRoundFindings findings(report, window);
    TLoopEnd end = loop.Run(
        settings_, inputsFor, [&window] { return window.SaveResult(); }, resultFile, findings);
    stoppedAt_ = end.stoppedAt;
    cannotRun_ = end.cannotRun;
    // The after-rounds work is skipped when the loop could not go on or the user stopped; its own
    // cannot-go-on reason then takes the loop's place.
    if (cannotRun_.empty() && !userStop_.load())
        cannotRun_ = RunAfterRounds({options_, *scratch_, *stops_[0], settings_.timeLimitMs}, window, findings, report);
    if (!cannotRun_.empty()) report.Warning("The run cannot go on: " + cannotRun_);
    // The scratch folder goes before the result file is closed, and a failure to close also marks
    // the result file as failed.
    scratch_->RemoveSelf();
    scratch_.reset();
    std::string closeError = resultFile.CloseResultFile();
    if (!closeError.empty()) {
        resultFileFailed_ = true;
        report.Warning(closeError);
    }
}

}  // namespace tavro
