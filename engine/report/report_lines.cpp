/*
 * Builds the fixed texts of a round's report lines: the round number, one "Executing …" line per
 * program with its title from StageTitle, and the compare result. Each line except RoundNumberLine
 * ends in "\n"; RoundNumberLine has no line end of its own. The wording and spacing are kept
 * exactly as the report has always read, since readers of the report may match on them.
 */
#include "engine/report/report_lines.h"

namespace tavro {

const char* StageTitle(TStageKind kind) {
    switch (kind) {
    case skGenerator: return "Data generated Program";
    case skStandard: return "Standard Program";
    case skContestant: return "Contestant's Program";
    }
    // This is reached only for a kind outside the three.
    return "";
}

std::string RoundNumberLine(std::uint32_t round) { return "#" + std::to_string(round) + ":"; }

std::string StageLine(TStageKind kind, const TStageOutcome& outcome) {
    std::string line = std::string("Executing ") + StageTitle(kind) + ": ";
    switch (outcome.kind) {
    // A finished program shows its user CPU time with no space before "ms", for example "Executing
    // Standard Program: 15ms.\n".
    case soFinished: return line + std::to_string(outcome.UserTimeMs()) + "ms.\n";
    case soRuntimeError:
        // No space after "at": the report has always read that way.
        return line + "Runtime error at" + std::to_string(static_cast<std::int32_t>(outcome.exitCode)) + ".\n";
    case soTimeLimitExceeded: return line + "Time limit exceeded.\n";
    case soCannotStart: return line + "Cannot start (" + outcome.reason + ").\n";
    case soMemoryLimitExceeded: return line + "Memory limit exceeded.\n";
    case soOutputLimitExceeded: return line + "Output limit exceeded.\n";
    case soStopped: return line + "Stopped.\n";
    case soCannotRun: return line + "Cannot run (" + outcome.reason + ").\n";
    }
    // An unlisted outcome kind keeps the prefix and only ends the line.
    return line + "\n";
}

// There are only two states here, and a checker failure gets its own compare line from the round
// runner.
std::string VerdictLine(bool same) {
    return same ? "Compare result: Two programs output are the same.\n"
                : "Compare result: Two programs output are different.\n";
}

}  // namespace tavro
