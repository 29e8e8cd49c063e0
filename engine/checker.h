// Running a checker program on a round: `CMD input output answer`, the usual
// order of contest checkers.
#pragma once

#include <cstdint>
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
    std::uint32_t exitCode = 0;
    // The tool could not see the checker through (a wait that failed): the
    // run must not go on.
    bool cannotRun = false;
};

struct TCheckerFiles {
    std::string input, output, answer;
};

inline constexpr std::uint32_t kDefaultCheckerTimeLimitMs = 10000;

// Exit 0 accepts, 1 or 2 rejects; anything else, a checker that cannot run or
// one that outruns `timeLimitMs` of wall-clock time, is the checker's own
// failure and never a verdict on the solution. Only the first few KiB of its
// standard error are kept.
TCheckerResult RunChecker(const std::string& commandLine, const TCheckerFiles& files, std::uint32_t timeLimitMs,
                          const platform::TStopEvent& stop);

}  // namespace tavro
