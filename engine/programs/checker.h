// Running a checker program on a round: `CMD input output answer`, the usual
// order of contest checkers.
#pragma once

#include <cstdint>
#include <string>

namespace tavro {

namespace platform {
class TStopEvent;
}

enum class TCheckerVerdict { Accepted, Wrong, Partial, Failed, Stopped };

struct TCheckerResult {
    TCheckerVerdict verdict = TCheckerVerdict::Failed;
    std::string failure;    // for Failed: "exit code 5", "killed by SIGSEGV (…)", "cannot start (…)"
    std::string rejection;  // for Wrong: "wrong answer" or "presentation error"
    std::string score;      // for Partial: as the checker wrote it; empty when it gave none
    std::string firstStderrLine;
    // The tool could not see the checker through (a wait that failed): the
    // run must not go on.
    bool cannotRun = false;
};

struct TCheckerFiles {
    std::string input, output, answer;
};

inline constexpr std::uint32_t kDefaultCheckerTimeLimitMs = 10000;

// The exit codes as testlib defines them: 0 accepts, 1 (wrong answer) and 2
// (presentation error) reject, 7 gives partial points, the score following
// "points" on its first line of standard error. 3 is the checker's own
// failure, and so is any other code, a checker that cannot run or one that
// outruns `timeLimitMs` of wall-clock time: never a verdict on the solution.
// Only the first few KiB of its standard error are kept.
namespace platform {
struct TProcessEnd;
}
// The verdict of a testlib-style judge program (a checker or an interactor,
// `role` naming it in failures) from how it ended.
// A judge program that could not judge, and why.
TCheckerResult JudgeFailure(std::string why);
TCheckerResult JudgeResultFromExit(const platform::TProcessEnd& end, const std::string& firstStderrLine,
                                   const std::string& role);
TCheckerResult RunChecker(const std::string& commandLine, const TCheckerFiles& files, std::uint32_t timeLimitMs,
                          const platform::TStopEvent& stop);

}  // namespace tavro
