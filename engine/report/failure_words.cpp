/*
 * Turns a finished round into the words a report shows. FailureInWords checks causes in a fixed
 * order: an unreadable input or failed generator, the standard program, a refused input, then the
 * interaction, the contestant's end and finally the verdict on its output. For any program that
 * ended badly it asks OutcomeInWords, which formats the numbers through Megabytes and
 * Milliseconds. RoundCategory and FirstFailureLine both go through ClassifyRound, so the tally
 * bucket and the stopping line always name the same class. Refused inputs are worded by
 * RefusedInputInWords on both paths.
 */
#include "engine/report/failure_words.h"

#include "engine/report/visible_bytes.h"

#include <cstdio>

#include "engine/platform/process.h"
#include "engine/programs/validator.h"

namespace tavro {

namespace {

// Below 1024 KB the size stays in kilobytes, a whole number of megabytes has no fraction, and
// anything else gets one decimal: 512 gives "512 KB", 2048 gives "2 MB" and 1536 gives "1.5 MB".
// Any 64-bit count with its suffix fits in the 32-character buffer.
std::string Megabytes(std::uint64_t kb) {
    char text[32];
    if (kb < 1024) std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>(kb));
    else if (kb % 1024 == 0) std::snprintf(text, sizeof text, "%llu MB", static_cast<unsigned long long>(kb / 1024));
    else std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(kb) / 1024);
    return text;
}

std::string Milliseconds(std::int64_t ms) { return std::to_string(ms) + " ms"; }

// How one program ended, when it did not end well.
std::string OutcomeInWords(const TStageOutcome& o, std::uint32_t timeLimitMs, const TRunOptions& options,
                           std::uint32_t cpuTimeLimitMs = 0) {
    // An empty result means the program ended well, and callers test for that emptiness.
    switch (o.kind) {
    case soFinished: return {};
    case soRuntimeError:
        // Only a normal exit reports its exit code, shown as a signed 32-bit number. An end by any
        // other cause uses the platform's words for that cause.
        if (o.cause != platform::TEndCause::Exited) return "runtime error: " + o.causeInWords;
        return "runtime error: exit code " + std::to_string(static_cast<std::int32_t>(o.exitCode));
    case soTimeLimitExceeded:
        // Over the CPU limit by what was measured, or cut by its backstop.
        if (cpuTimeLimitMs &&
            (o.cpuTimeMs > std::int64_t{cpuTimeLimitMs} || o.cause == platform::TEndCause::CpuTimeLimit))
            return "time limit exceeded: " + Milliseconds(o.cpuTimeMs) + " of CPU time (limit " +
                   Milliseconds(cpuTimeLimitMs) + " of CPU time; " + Milliseconds(o.wallTimeMs) +
                   " of wall-clock time)";
        // This is the wall-clock wording. The generator and the standard program never pass a CPU
        // limit, so the default of 0 always brings them here, for example "stopped after 1003 ms
        // (limit 1000 ms; 998 ms of CPU time)".
        return "time limit exceeded: stopped after " + Milliseconds(o.wallTimeMs) + " (limit " +
               Milliseconds(timeLimitMs) + "; " + Milliseconds(o.UserTimeMs()) + " of CPU time)";
    case soMemoryLimitExceeded:
        // The peak and the limit are both in kilobytes, and both are rendered by Megabytes.
        return "memory limit exceeded: peak " + Megabytes(static_cast<std::uint64_t>(o.peakMemoryKb)) + ", limit " +
               Megabytes(options.memoryLimitKb);
    case soOutputLimitExceeded:
        // The byte limit is divided down to kilobytes so that Megabytes can render it, and integer
        // division drops any leftover bytes. For example, 1048576 bytes become 1024 KB, which
        // prints as "1 MB".
        return "output limit exceeded: more than " + Megabytes(options.outputLimitBytes / 1024) + " written";
    case soCannotStart: return "cannot start (" + o.reason + ")";
    case soStopped: return "stopped";
    case soCannotRun: return "the tool could not run it (" + o.reason + ")";
    }
    // This is reached only for a kind value outside the listed ones.
    return {};
}

// An interactive round. The interactor's own failure is never put on the
// contestant; otherwise the contestant's own end comes first, as judges
// have it, except for a contestant killed writing to an interactor that had
// already ended with its verdict.
std::string InteractionInWords(const TRoundResult& r, const TRunOptions& options, std::uint32_t timeLimitMs) {
    const std::string message = r.checkerMessage.empty() ? "" : ": " + r.checkerMessage;
    // The contestant's end is judged against its CPU limit too, so it can get the CPU-time
    // wording.
    const std::string contestantEnd = OutcomeInWords(r.contestant, timeLimitMs, options, options.cpuTimeLimitMs);
    // A failed interactor yields no verdict. The contestant's end is added only as extra detail,
    // never as the cause.
    if (r.verdict == TVerdict::CheckerFailed)
        return "the interactor failed (" + r.checkerFailure + "), so there is no verdict" +
               (contestantEnd.empty() ? "" : "; the contestant's program: " + contestantEnd);
    const bool brokenPipe =
        r.contestant.kind == soRuntimeError && r.contestant.cause == platform::TEndCause::BrokenPipe;
    std::string verdict;
    // Verdict text is set only for Different and Partial. For any other verdict it stays empty, so
    // a passed interaction whose contestant ended well returns an empty text.
    if (r.verdict == TVerdict::Different) verdict = "rejected by the interactor (" + r.checkerRejection + ")" + message;
    if (r.verdict == TVerdict::Partial)
        verdict = "partially accepted by the interactor, score " +
                  (r.checkerScore.empty() ? "not given" : r.checkerScore) + message;
    // The interactor had already given Different or Partial before the broken pipe, so its verdict
    // leads and the contestant's crash is only a note.
    if (KilledByEndedInteractor(r))
        return verdict + "; the contestant's program was then killed writing to the ended interactor";
    if (!contestantEnd.empty()) {
        // The contestant broke the pipe, but the interactor had not rejected it. The runtime error
        // stands, with the broken pipe explained.
        if (brokenPipe) return contestantEnd + " (it wrote to the interactor after the interactor had ended)";
        return contestantEnd;
    }
    return verdict;
}

}  // namespace

std::string FailureInWords(const TRoundResult& r, const TRunOptions& options, std::uint32_t contestantTimeLimitMs) {
    // A non-empty input file name means the input was replayed from a file. In that case the
    // generator's reason is why the read failed.
    if (r.generator.kind != soFinished && !r.inputFile.empty())
        return "the input file " + VisibleText(r.inputFile) + " could not be read (" + r.generator.reason + ")";
    if (r.generator.kind != soFinished)
        return "the data generator failed: " + OutcomeInWords(r.generator, options.generatorTimeLimitMs, options);
    if (r.standard.kind != soFinished)
        return "the standard program failed: " + OutcomeInWords(r.standard, options.standardTimeLimitMs, options);
    // A refused or unjudged input is named before any contestant detail, because that input is the
    // generator's fault.
    if (r.verdict == TVerdict::InvalidInput || r.verdict == TVerdict::ValidatorFailed) return RefusedInputInWords(r);
    if (r.interactive) return InteractionInWords(r, options, contestantTimeLimitMs);
    if (r.contestant.kind != soFinished)
        return OutcomeInWords(r.contestant, contestantTimeLimitMs, options, options.cpuTimeLimitMs);
    const std::string message = r.checkerMessage.empty() ? "" : ": " + r.checkerMessage;
    switch (r.verdict) {
    case TVerdict::Same: return {};
    case TVerdict::Different:
        // Without a checker the compare gives no reason, so only the plain verdict is shown.
        if (options.checker.empty()) return "wrong answer";
        return "rejected by the checker (" + r.checkerRejection + ")" + message;
    case TVerdict::Partial:
        return "partially accepted by the checker, score " + (r.checkerScore.empty() ? "not given" : r.checkerScore) +
               message;
    case TVerdict::CheckerFailed: return "the checker failed (" + r.checkerFailure + "), so there is no verdict";
    case TVerdict::CannotRun: return "the tool could not go on (" + r.cannotRun + "), so there is no verdict";
    case TVerdict::InvalidInput:
    case TVerdict::ValidatorFailed: return RefusedInputInWords(r);
    }
    return {};
}

// `withChecker` switches the names between comparing vocabulary ("same", "different") and checker
// vocabulary ("accepted", "rejected").
std::string RoundCategory(const TRoundResult& r, bool withChecker) {
    switch (ClassifyRound(r)) {
    case TRoundClass::NotJudged: return "cannot run";
    case TRoundClass::InputUnreadable: return "input file unreadable";
    case TRoundClass::GeneratorFailed: return "generator failed";
    case TRoundClass::InvalidInput: return "invalid input";
    case TRoundClass::ValidatorFailed: return "validator failed";
    case TRoundClass::StandardFailed: return "standard program failed";
    case TRoundClass::InteractorFailed: return "interactor failed";
    case TRoundClass::RuntimeError: return "runtime error";
    case TRoundClass::TimeLimitExceeded: return "time limit exceeded";
    case TRoundClass::MemoryLimitExceeded: return "memory limit exceeded";
    case TRoundClass::OutputLimitExceeded: return "output limit exceeded";
    case TRoundClass::CannotStart: return "cannot start";
    case TRoundClass::Stopped: return "stopped";
    // The tool failing to run the contestant shares the "cannot run" bucket with a round that was
    // not judged.
    case TRoundClass::ContestantNotRun: return "cannot run";
    case TRoundClass::CheckerFailed: return "checker failed";
    // The interactor's rejection of a contestant it killed is named so even
    // without a checker's words for the others.
    case TRoundClass::Rejected: return withChecker || KilledByEndedInteractor(r) ? "rejected" : "different";
    case TRoundClass::PartiallyAccepted: return "partially accepted";
    case TRoundClass::Passed: return withChecker ? "accepted" : "same";
    }
    return {};
}

// Example: round 7 classed as TimeLimitExceeded gives "Stopped at the first failure, round 7: the
// contestant's program failed.\n".
std::string FirstFailureLine(const TRoundResult& r) {
    std::string what;
    switch (ClassifyRound(r)) {
    case TRoundClass::InvalidInput:
    case TRoundClass::ValidatorFailed: what = RefusedInputInWords(r); break;
    case TRoundClass::InputUnreadable: what = "the input file could not be read"; break;
    case TRoundClass::GeneratorFailed: what = "the data generated program failed"; break;
    case TRoundClass::StandardFailed: what = "the standard program failed"; break;
    case TRoundClass::InteractorFailed: what = "the interactor failed"; break;
    case TRoundClass::RuntimeError:
    case TRoundClass::TimeLimitExceeded:
    case TRoundClass::MemoryLimitExceeded:
    case TRoundClass::OutputLimitExceeded:
    case TRoundClass::CannotStart:
    case TRoundClass::Stopped:
    case TRoundClass::ContestantNotRun: what = "the contestant's program failed"; break;
    case TRoundClass::CheckerFailed: what = "the checker failed"; break;
    case TRoundClass::NotJudged: what = "the tool could not judge it"; break;
    case TRoundClass::Rejected:
    case TRoundClass::PartiallyAccepted:
    // Rejected, PartiallyAccepted and Passed share one wording, chosen only by whether the round
    // was interactive.
    case TRoundClass::Passed: what = r.interactive ? "the interactor rejected it" : "the outputs are different"; break;
    }
    return "Stopped at the first failure, round " + std::to_string(r.round) + ": " + what + ".\n";
}

}  // namespace tavro
