/*
 * Runs the window's comparison. Start works on copies of the state: it lets the preparer rewrite
 * source fields, checks and converts everything on the caller's thread, and resets the run's view
 * and launches RunOnWorker only after Prepare succeeds. The worker fills queue_ and then sets
 * workerDone_. Poll, called by the window, applies each batch to the memo, the report, the tally
 * and the failing rounds, and once workerDone_ is seen it joins the worker and runs Finish. Stop
 * only requests a stop; StopAndWait and the destructor also join.
 */
#include "app/window_run.h"

#include <stdexcept>

#include "engine/programs/placeholders.h"
#include "engine/run/option_conflicts.h"
#include "engine/platform/files.h"

namespace tavro::app {

namespace {

// What the Run menu asks for that no run can do; the engine checks the rest.
void CheckOptions(const TWindowState& state) {
    const TRunMenuOptions& o = state.options;
    if (o.expandPlaceholders) {
        const std::string error = CheckPlaceholders(state.fields.generator);
        if (!error.empty()) throw std::runtime_error("Data generated Program: " + error);
    }
    if (std::string conflict =
            CheckerConflict(!o.checker.empty(), o.compareMode != TCompareMode::Bytes, "A checker", "a comparison mode");
        !conflict.empty())
        throw std::runtime_error(conflict);
    if (std::string refusal = RunMenuRefusal(o); !refusal.empty()) throw std::runtime_error(refusal);
    if (o.keepFailingRounds) {
        if (o.keepDir.empty()) throw std::runtime_error("No folder has been chosen to keep failing rounds in");
        // The keep folder is made here, so a folder that cannot be made refuses the run before any
        // round starts.
        const std::string error = platform::MakeDirectories(o.keepDir);
        if (!error.empty()) throw std::runtime_error("Cannot make the folder " + o.keepDir + ": " + error);
    }
}

}  // namespace

TWindowRun::TWindowRun(TMemoView& memo) : memo_(memo), report_(kMemoLineCap) {}

TWindowRun::~TWindowRun() {
    if (!IsRunning()) return;
    comparison_->RequestStop();
    worker_.join();
}

void TWindowRun::Start(const TWindowState& state) {
    if (IsRunning()) return;
    TWindowFields fields = state.fields;
    TRunMenuOptions options = state.options;
    // The preparer edits local copies, so a rewrite or a throw never changes the caller's state.
    if (preparer_) preparer_(fields, options);
    CheckOptions({fields, options, state.rememberSettings});
    resultPath_ = TResultPath();
    if (!fields.resultPath.empty()) resultPath_.SetResultPath(fields.resultPath);
    source_ = RunSourceOf(fields, options);
    std::optional<std::uint64_t> seed;
    // A seed is drawn only when expansion is on and the generator uses one; otherwise seed_ stays
    // empty, so the summary omits it, and the engine gets 0.
    if (options.expandPlaceholders && UsesSeed(fields.generator)) seed = RandomRunSeed();
    // Both numbers before anything is opened, so a typo never empties the
    // result file.
    const TRunSettings settings = RunSettingsFromText(fields.repeatCount, fields.timeLimit);
    auto comparison = std::make_unique<TComparison>(resultPath_, settings, RunOptionsOf(options, seed.value_or(0)));
    comparison->Prepare(source_);  // throws, and nothing has been touched
    // comparison_ is replaced only after Prepare succeeded, so a failing Start leaves the previous
    // run's comparison and results in place.
    comparison_ = std::move(comparison);

    roundCount_ = settings.repeatCount;
    seed_ = seed;
    started_ = true;
    userStopped_ = false;
    stoppedAt_.reset();
    tally_ = {};
    failing_.clear();
    findings_.clear();
    warnings_.clear();
    // Drains anything still queued from an earlier run so its lines do not show up in this one.
    queue_.Take();
    startTime_ = std::chrono::steady_clock::now();
    workerDone_ = false;
    worker_ = std::thread(&TWindowRun::RunOnWorker, this);
}

void TWindowRun::RunOnWorker() {
    try {
        comparison_->RunComparison(source_, queue_);
    } catch (const std::exception& e) {
        queue_.Warning(e.what());
    }
    // Set only after every report and warning has been queued, so the Take in Finish that follows
    // Poll seeing it true collects everything.
    workerDone_ = true;
    if (wakeUp_) wakeUp_();
}

void TWindowRun::Stop() {
    if (!IsRunning()) return;
    userStopped_ = true;
    comparison_->RequestStop();
}

void TWindowRun::StopAndWait() {
    if (!IsRunning()) return;
    Stop();
    worker_.join();
    Finish();
}

bool TWindowRun::Poll() {
    if (!IsRunning()) return false;
    if (!workerDone_) {
        Apply(queue_.Take());
        return false;
    }
    // The worker has ended, so join returns at once, and IsRunning turns false afterwards.
    worker_.join();
    Finish();
    return true;
}

void TWindowRun::Apply(TReportBatch batch) {
    if (batch.cleared) {
        memo_.Clear();
        report_.Clear();
    }
    std::vector<std::string> lines;
    lines.reserve(batch.items.size());
    for (TReportItem& item : batch.items) {
        if (!item.roundEnd) {
            // The note's last character, its line end, is cut off before it is kept as a finding.
            if (item.note) findings_.push_back(item.line.substr(0, item.line.size() - 1));
            report_.AddLine(item.line);
            lines.push_back(std::move(item.line));
            continue;
        }
        const TRoundResult& result = item.result;
        tally_.Add(result);
        report_.EndRound(result.round, result.Failed());
        if (result.Failed()) failing_.push_back({result, FailureText(result)});
    }
    memo_.Append(lines);
    warnings_.insert(warnings_.end(), batch.warnings.begin(), batch.warnings.end());
    for (const std::string& hint : batch.hints) findings_.push_back("Hint: " + hint);
}

void TWindowRun::Finish() {
    Apply(queue_.Take());
    // Only a Stop from the window: a run that stopped itself at a failure says so in its own line.
    if (userStopped_ && comparison_->StoppedAtRound()) {
        stoppedAt_ = comparison_->StoppedAtRound();
        const std::string line = StoppedLine(*stoppedAt_) + "\n";
        report_.AddLine(line);
        memo_.Append({line});
    }
}

std::string TWindowRun::StatusLine() const {
    if (!started_) return {};
    // The tally holds only the batches applied so far, so the count can lag the worker by up to
    // one Poll.
    if (IsRunning()) return ProgressLine(tally_, 1, roundCount_, std::chrono::steady_clock::now() - startTime_);
    return SummaryLine(tally_, seed_, stoppedAt_);
}

}  // namespace tavro::app
