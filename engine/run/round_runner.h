// One round: the three stages, the verdict, and what the run keeps of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/run/run_options.h"
#include "engine/run/run_source.h"

namespace tavro {

namespace platform {
class TFileHandle;
class TScratchDir;
class TStopEvent;
}  // namespace platform

class TKeptCases;

// The names of a round's files in its scratch folder.
inline constexpr const char* kInputName = "Input.txt";
inline constexpr const char* kStdOutputName = "StdOutput.txt";
inline constexpr const char* kOutputName = "Output.txt";

struct TRoundCommands {
    std::string generator, standard, contestant;
    std::string inputFile;  // read as the input in place of running the generator; empty: none
};

using TLineCallback = std::function<void(const std::string&)>;

// The seed a round's generator draws its placeholders from, and that its
// result shows; 0 when the run expands no placeholders.
std::uint64_t RoundSeedOf(const TRunOptions& options, std::uint32_t round);

// Below this much free space the scratch disk counts as full after a stage:
// what a program wrote may have been cut, so the round proves nothing.
inline constexpr std::uint64_t kScratchFullBytes = 64 * 1024;

class TRoundRunner {
public:
    // `kept` holds the run's kept cases when it keeps them.
    TRoundRunner(platform::TScratchDir& dir, const platform::TStopEvent& stop, const TRunOptions& options,
                 TKeptCases* kept = nullptr)
        : dir_(dir), stop_(stop), options_(options), kept_(kept) {}

    // Runs the round, handing each report line to `line` as soon as it is
    // known and trouble that is no line to `warning`. False when a stop cut
    // the round short, or when the tool cannot go on (result.cannotRun says
    // why); its files are gone either way.
    bool Run(std::uint32_t round, const TRoundCommands& commands, std::uint32_t timeLimitMs, bool ignoreSpace,
             const TLineCallback& line, const TLineCallback& warning, TRoundResult& result);

    // From now on rounds take `input` (which must outlive them) as their
    // input instead of running the generator; nothing: the generator again.
    void UseFixedInput(const std::string* input) { fixedInput_ = input; }

private:
    struct TFiles;
    // How a step of the round left it: on to the next step; the input refused
    // (no solution runs, but the round is reported); cut short by a stop; the
    // tool cannot go on (result.cannotRun says why).
    enum class TGoes { On, Refused, Stopped, CannotRun };

    // The round's steps, in order.
    TGoes MakeInput(const TRoundCommands& commands, TFiles& files, const TLineCallback& line, TRoundResult& result);
    TGoes CheckInput(TFiles& files, const TLineCallback& line, TRoundResult& result);
    TGoes RunStandard(const TRoundCommands& commands, TFiles& files, const TLineCallback& line, TRoundResult& result);
    TGoes RunContestant(const TRoundCommands& commands, std::uint32_t timeLimitMs, TFiles& files,
                        const TLineCallback& line, TRoundResult& result);
    TGoes Judge(bool ignoreSpace, TFiles& files, const TLineCallback& line, TRoundResult& result);
    void KeepWhatTheRunWants(const TRoundCommands& commands, TFiles& files, const TLineCallback& line,
                             TRoundResult& result);

    // Runs `stage` with `output` made fresh as its file `name`.
    TStageOutcome IntoFreshFile(const char* name, platform::TFileHandle& output,
                                const std::function<TStageOutcome()>& stage);
    // A stage's end: a stop, a full disk, its line (`replayedFile`: the input
    // was read from that file), the tool unable to go on.
    TGoes Reported(TStageKind kind, TStageOutcome& outcome, const std::string* replayedFile, const TLineCallback& line,
                   TRoundResult& result);
    TStageLimits StageLimits(std::uint32_t timeLimitMs) const;
    TStageOutcome RunInteractive(const TRoundCommands& commands, TFiles& files, std::uint32_t timeLimitMs);
    TGoes JudgeByChecker(TFiles& files, TRoundResult& result, std::vector<std::string>& explanation);
    void JudgeByComparison(bool ignoreSpace, TFiles& files, TRoundResult& result,
                           std::vector<std::string>& explanation);
    TGoes JudgedUnlessStopped(const TRoundResult& result) const;
    void Keep(TFiles& files, const TLineCallback& line, TRoundResult& result);
    bool CannotRun(std::string why, TRoundResult& result);
    void RemoveAll();
    std::string DiskFull() const;

    platform::TScratchDir& dir_;
    const platform::TStopEvent& stop_;
    const TRunOptions& options_;
    const std::string* fixedInput_ = nullptr;
    std::int64_t slowestSeenMicros_ = -1;  // this runner's slowest passing round so far
    TKeptCases* kept_;
};

}  // namespace tavro
