// What a comparison run reads from its front end, and where its report goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cases/input_preview.h"
#include "engine/programs/stage.h"
#include "engine/text/convert.h"

namespace tavro {

// The window's fields that a run reads every round: the command lines and
// the check boxes. The two numbers come converted, in TRunSettings.
class TRunSource {
public:
    virtual ~TRunSource() = default;
    virtual std::string StandardCommand() = 0;
    virtual std::string ContestantCommand() = 0;
    virtual std::string GeneratorCommand() = 0;
    virtual bool SaveResult() = 0;
    virtual bool IgnoreSpace() = 0;
};

// A source whose values are fixed up front: the command line, tests, and a
// window that hands its fields to a worker thread.
struct TFixedRunSource final : TRunSource {
    std::string standard, contestant, generator;
    bool saveResult = false;
    bool ignoreSpace = false;

    std::string StandardCommand() override { return standard; }
    std::string ContestantCommand() override { return contestant; }
    std::string GeneratorCommand() override { return generator; }
    bool SaveResult() override { return saveResult; }
    bool IgnoreSpace() override { return ignoreSpace; }
};

// The two numbers of a run, converted once by the front end before the run
// is made ("Repeat Times:" and "Time Limitation: ", or --rounds and
// --time-limit).
struct TRunSettings {
    std::uint32_t repeatCount = 1;
    std::uint32_t timeLimitMs = 1000;  // kNoTimeLimit: none
};

// A field's integer taken bit for bit as unsigned, so -1 asks for 4294967295
// rounds or for no time limit. Throws EConvertError for a text that is no
// integer.
inline std::uint32_t RunNumberFromText(std::string_view text) { return static_cast<std::uint32_t>(StrToInt(text)); }

// Both numbers, the repeat count first, so that its error is the one shown
// when both fields are wrong.
inline TRunSettings RunSettingsFromText(std::string_view repeatCount, std::string_view timeLimit) {
    TRunSettings settings;
    settings.repeatCount = RunNumberFromText(repeatCount);
    settings.timeLimitMs = RunNumberFromText(timeLimit);
    return settings;
}

// Partial: the checker gave part of the points, which fails the round.
enum class TVerdict {
    Same,
    Different,
    Partial,
    CheckerFailed,
    CannotRun,        // the tool could not see the round through: no verdict at all
    InvalidInput,     // the validator refused the input: the generator's fault, no verdict
    ValidatorFailed,  // the validator itself failed: no verdict
};

// How one round went, for front ends that want more than the lines.
struct TRoundResult {
    std::uint32_t round = 0;
    std::uint64_t seed = 0;        // the round's seed, when the generator used one
    std::string generatorCommand;  // as run, placeholders replaced
    std::string inputFile;         // when replayed: the file read in place of the generator
    TStageOutcome generator, standard, contestant;
    TVerdict verdict = TVerdict::Different;
    bool same = false;             // verdict == Same
    std::string checkerFailure;    // for CheckerFailed: why
    std::string checkerMessage;    // the checker's first line of standard error
    std::string checkerRejection;  // for Different by a checker: "wrong answer", "presentation error"
    std::string checkerScore;      // for Partial: as the checker wrote it, or empty
    TInputPreview input;           // of a failing round only
    std::vector<std::string> keptFiles;
    std::vector<std::string> droppedFiles;  // a larger case's, removed to make room for this one
    bool crowdedOut = false;                // failing, but not kept: the cases kept are all smaller
    std::string validatorMessage;           // for InvalidInput and ValidatorFailed: its first line of standard error
    std::string validatorFailure;           // for ValidatorFailed: why
    std::string cannotRun;                  // for CannotRun: why the run could not go on
    bool interactive = false;               // judged by an interactor: the checker fields hold its verdict
    // The whole input, when the run asked for it (shrinking, the slowest input).
    bool inputCaptured = false;
    std::string fullInput;
    // Of a generated input in the run's first rounds, to tell repeated inputs apart.
    std::optional<std::string> inputDigest;

    // The contestant's output was right and it ended normally.
    bool Passed() const { return same && contestant.kind == soFinished; }
    // Anything went wrong, the reference programs included.
    bool Failed() const { return !Passed() || generator.kind != soFinished || standard.kind != soFinished; }
};

// The report. AddLine takes one line's text; a trailing line feed is part of it.
class TReportSink {
public:
    virtual ~TReportSink() = default;
    virtual void Clear() = 0;
    virtual void AddLine(const std::string& text) = 0;
    // After a round's seven lines.
    virtual void RoundFinished(const TRoundResult&) {}
    // Trouble the user can act on that is no report line (a result file that
    // could not be opened).
    virtual void Warning(const std::string&) {}
    // What the run found after its rounds (a shrunk input, the slowest one).
    virtual void Note(const std::string& text) { AddLine(text); }
    // Advice on how the run was set up, once each, never about a verdict (a
    // launcher in front of an interpreter, a generator repeating its input).
    virtual void Hint(const std::string& text) { Warning("hint: " + text); }
};

}  // namespace tavro
