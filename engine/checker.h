// Running a checker program on a round: `CMD input output answer`, the usual
// order of contest checkers.
#pragma once

#include <string>

namespace tavro {

namespace platform {
class TStopEvent;
}

enum class TCheckerVerdict { Accepted, Wrong, Partial, Failed, Stopped };

struct TCheckerResult {
    TCheckerVerdict verdict = TCheckerVerdict::Failed;
    std::string failure;      // for Failed: "exit code 5", "killed by signal 11", "cannot start (…)"
    std::string rejection;    // for Wrong: "wrong answer" or "presentation error"
    std::string score;        // for Partial: as the checker wrote it; empty when it gave none
    std::string firstStderrLine;
};

struct TCheckerFiles {
    std::string input, output, answer;
    std::string stderrCapture;  // scratch file for what the checker says
};

// The exit codes as testlib defines them: 0 accepts, 1 (wrong answer) and 2
// (presentation error) reject, 7 gives partial points, the score following
// "points" on its first line of standard error. 3 is the checker's own
// failure, and so is any other code or a checker that cannot run: never a
// verdict on the solution.
TCheckerResult RunChecker(const std::string& commandLine, const TCheckerFiles& files,
                          const platform::TStopEvent& stop);

}  // namespace tavro
