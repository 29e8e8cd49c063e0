// Running a checker program on a round: `CMD input output answer`, the usual
// order of contest checkers.
#pragma once

#include <string>

namespace tavro {

namespace platform {
class TStopEvent;
}

enum class TCheckerVerdict { Accepted, Wrong, Failed, Stopped };

struct TCheckerResult {
    TCheckerVerdict verdict = TCheckerVerdict::Failed;
    std::string failure;      // for Failed: "exit code 3", "killed by signal 11", "cannot start (…)"
    std::string firstStderrLine;
};

struct TCheckerFiles {
    std::string input, output, answer;
    std::string stderrCapture;  // scratch file for what the checker says
};

// Exit 0 accepts, 1 or 2 rejects; anything else, or a checker that cannot
// run, is the checker's own failure and never a verdict on the solution.
TCheckerResult RunChecker(const std::string& commandLine, const TCheckerFiles& files,
                          const platform::TStopEvent& stop);

}  // namespace tavro
