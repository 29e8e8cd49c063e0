#include "engine/run/round_loop.h"

#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "engine/cases/kept_cases.h"
#include "engine/report/failure_words.h"

namespace tavro {

namespace {

constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
// How far workers may run ahead of the report, so that one slow round does not
// pile up the results of all the others in memory.
constexpr std::uint64_t kRoundsAheadPerWorker = 32;

// One thing a round said, in the order it said it.
struct TSaid {
    bool warning = false;
    std::string text;
};

// A round handed out to a worker, until it is reported.
struct TRoundSlot {
    std::vector<TSaid> said;  // not yet reported
    bool ended = false;
    bool complete = false;  // false: cut short by a stop, or the tool could not go on
    TRoundResult result;    // once ended
};

}  // namespace

// Where the workers take rounds and leave what they said. Whichever thread
// makes the next round's words reportable reports them, one thread at a
// time, so the report keeps round order however many workers there are.
class TRoundLoop::TDesk {
public:
    TDesk(TRoundLoop& loop, const TRunSettings& settings, const TInputsFor& inputsFor, const TSaveResult& saveResult,
          TResultFile& resultFile, TReportSink& report)
        : loop_(loop),
          settings_(settings),
          inputsFor_(inputsFor),
          saveResult_(saveResult),
          resultFile_(resultFile),
          report_(report),
          jobs_(static_cast<unsigned>(loop.stops_.size())),
          // With one worker the round being run is the one being reported, so
          // its lines go out as they come and a long stage shows the lines
          // before it. With several, a round's words wait for its end, so a
          // round cut short never shows half.
          live_(jobs_ == 1),
          current_(jobs_, kNone) {}

    unsigned Jobs() const { return jobs_; }
    const TRunSettings& Settings() const { return settings_; }

    // Hands worker `k` the next round: false when there is none for it.
    bool Take(unsigned k, std::uint64_t& index, TRoundInputs& inputs, TRoundResult& result);
    void Say(std::uint64_t index, bool warning, const std::string& text);
    void Finish(unsigned k, std::uint64_t index, TRoundResult&& result, bool complete);
    // A worker that could not get its folder takes no rounds.
    void SetUpFailed(const std::string& error);
    // Once every worker is done: how the rounds ended.
    TLoopEnd End();

private:
    void Report();
    bool Deliver(const TRoundSlot& slot);
    void EndAfter(std::uint64_t index);
    bool UserStopped() const { return loop_.userStop_.load(); }
    std::uint32_t RoundAt(std::uint64_t index) const {
        return static_cast<std::uint32_t>(loop_.options_.firstRound + index);
    }

    TRoundLoop& loop_;
    const TRunSettings& settings_;
    const TInputsFor& inputsFor_;
    const TSaveResult& saveResult_;
    TResultFile& resultFile_;
    TReportSink& report_;
    const unsigned jobs_;
    const bool live_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::uint64_t, TRoundSlot> slots_;  // by round index, until reported
    std::uint64_t next_ = 0;                     // next round index to hand out
    std::uint64_t reported_ = 0;                 // rounds reported so far
    std::uint64_t lastToReport_ = kNone;         // nothing after it is reported
    std::vector<std::uint64_t> current_;         // each worker's round index, or kNone
    bool reporting_ = false;                     // a thread is reporting
    bool headerDone_ = false;                    // for the round at `reported_`
    bool over_ = false;                          // nothing more will be reported
    std::string setupError_;
    TLoopEnd end_;
};

bool TRoundLoop::TDesk::Take(unsigned k, std::uint64_t& index, TRoundInputs& inputs, TRoundResult& result) {
    std::unique_lock lock(mutex_);
    // Whoever reports the round being waited for wakes this up.
    changed_.wait(lock, [&] { return next_ < reported_ + kRoundsAheadPerWorker * jobs_ || UserStopped() || over_; });
    if (next_ >= settings_.repeatCount || next_ > lastToReport_ || UserStopped() || over_) return false;
    index = next_++;
    current_[k] = index;
    slots_[index];
    result.round = RoundAt(index);
    result.seed = RoundSeedOf(loop_.options_, result.round);
    inputs = inputsFor_(result.round, result.seed);
    return true;
}

void TRoundLoop::TDesk::Say(std::uint64_t index, bool warning, const std::string& text) {
    {
        std::lock_guard lock(mutex_);
        slots_[index].said.push_back({warning, text});
    }
    if (live_) Report();
}

void TRoundLoop::TDesk::Finish(unsigned k, std::uint64_t index, TRoundResult&& result, bool complete) {
    {
        std::lock_guard lock(mutex_);
        current_[k] = kNone;
        TRoundSlot& slot = slots_[index];
        slot.ended = true;
        slot.complete = complete;
        const bool cannotRun = !result.cannotRun.empty();
        if (cannotRun || (complete && loop_.options_.stopOnFailure && result.Failed())) EndAfter(index);
        slot.result = std::move(result);
    }
    Report();
}

void TRoundLoop::TDesk::SetUpFailed(const std::string& error) {
    std::lock_guard lock(mutex_);
    if (setupError_.empty()) setupError_ = error;
}

// Cuts short the rounds after `index`, which are not to be reported.
void TRoundLoop::TDesk::EndAfter(std::uint64_t index) {
    if (index >= lastToReport_) return;
    lastToReport_ = index;
    for (unsigned j = 0; j < jobs_; ++j)
        if (current_[j] != kNone && current_[j] > index) loop_.stops_[j]->Raise();
}

void TRoundLoop::TDesk::Report() {
    std::unique_lock lock(mutex_);
    if (reporting_) return;  // that thread takes these words too before it lets go
    reporting_ = true;
    while (!over_) {
        auto slot = slots_.find(reported_);
        if (slot == slots_.end() || (!live_ && !slot->second.ended)) break;
        if (slot->second.said.empty() && !slot->second.ended) break;
        TRoundSlot taken;
        taken.said.swap(slot->second.said);
        taken.ended = slot->second.ended;
        if (taken.ended) {
            taken.complete = slot->second.complete;
            taken.result = std::move(slot->second.result);
            slots_.erase(slot);
            // What a round cut short by a stop said is dropped unless it is out already.
            if (!taken.complete && taken.result.cannotRun.empty()) taken.said.clear();
        }
        const bool header = !headerDone_ && !taken.said.empty();
        headerDone_ = headerDone_ || header;
        lock.unlock();
        if (header && saveResult_()) resultFile_.WriteRoundHeader(RoundAt(reported_));
        const bool goesOn = Deliver(taken);
        lock.lock();
        if (!goesOn) {
            over_ = true;
            EndAfter(0);  // nothing more is reported: let the workers go
        }
        if (taken.ended) {
            ++reported_;
            headerDone_ = false;
        }
        changed_.notify_all();
    }
    reporting_ = false;
}

// Reports what a round said and, once it has ended, the round itself; false
// when the run ends with it.
bool TRoundLoop::TDesk::Deliver(const TRoundSlot& slot) {
    // A round that comes whole gives its warnings first, then its lines.
    for (const TSaid& said : slot.said)
        if (said.warning) report_.Warning(said.text);
    for (const TSaid& said : slot.said)
        if (!said.warning) report_.AddLine(said.text);
    if (!slot.ended) return true;
    if (!slot.result.cannotRun.empty()) {
        end_.cannotRun = slot.result.cannotRun;
        return false;
    }
    if (!slot.complete) {
        // Cut short by a stop: the run ends at this round.
        if (UserStopped()) end_.stoppedAt = slot.result.round;
        return false;
    }
    report_.RoundFinished(slot.result);
    if (loop_.options_.stopOnFailure && slot.result.Failed()) {
        report_.AddLine(FirstFailureLine(slot.result));
        return false;
    }
    return true;
}

TLoopEnd TRoundLoop::TDesk::End() {
    std::lock_guard lock(mutex_);
    if (!over_ && reported_ < settings_.repeatCount) {
        if (!setupError_.empty()) end_.cannotRun = setupError_;
        else if (UserStopped()) end_.stoppedAt = RoundAt(reported_);
    }
    return end_;
}

// One worker: rounds taken one after another from the desk and run in a
// scratch folder of its own (the run's own when it is the only one).
void TRoundLoop::Work(TDesk& desk, unsigned k, TKeptCases& kept) {
    std::optional<platform::TScratchDir> own;
    if (desk.Jobs() > 1) {
        std::string error;
        std::optional<platform::TScratchDir> opened =
            platform::TScratchDir::Open("job-" + std::to_string(k + 1), false, error, &root_);
        if (!opened) return desk.SetUpFailed(error);
        own.emplace(std::move(*opened));
    }
    TRoundRunner runner(own ? *own : root_, *stops_[k], options_, &kept);
    std::uint64_t index = 0;
    TRoundInputs inputs;
    TRoundResult result;
    while (desk.Take(k, index, inputs, result)) {
        const bool complete = runner.Run(
            result.round, inputs.commands, desk.Settings().timeLimitMs, inputs.ignoreSpace,
            [&](const std::string& text) { desk.Say(index, false, text); },
            [&](const std::string& text) { desk.Say(index, true, text); }, result);
        desk.Finish(k, index, std::move(result), complete);
        result = TRoundResult{};
        // A round cut short by a stop, or a tool that cannot go on, ends this worker.
        if (!complete) break;
    }
    if (own) own->RemoveSelf();
}

TLoopEnd TRoundLoop::Run(const TRunSettings& settings, const TInputsFor& inputsFor, const TSaveResult& saveResult,
                         TResultFile& resultFile, TReportSink& report) {
    TDesk desk(*this, settings, inputsFor, saveResult, resultFile, report);
    TKeptCases kept(options_.keepDir, options_.keepMax, options_.shownNames.keepMax, options_.outputLimitBytes);
    // One worker runs on this thread; more run on threads of their own.
    if (desk.Jobs() == 1) {
        Work(desk, 0, kept);
        return desk.End();
    }
    std::vector<std::thread> workers;
    for (unsigned k = 0; k < desk.Jobs(); ++k) workers.emplace_back([this, &desk, k, &kept] { Work(desk, k, kept); });
    for (std::thread& t : workers) t.join();
    return desk.End();
}

}  // namespace tavro
