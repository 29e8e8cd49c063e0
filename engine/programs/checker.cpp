/*
 * Runs a checker as `command input output answer`, with its standard input and output on the null
 * device. It then turns how the checker ended into a TCheckerResult by testlib's exit codes.
 * JudgeResultFromExit is shared with the interactor, which names itself through `role`, and
 * JudgeFailure builds every Failed result. Only the start of standard error is kept, since its
 * first line carries the checker's message and any partial score.
 */
#include "engine/programs/checker.h"

#include "engine/programs/command_line.h"
#include "engine/programs/program_run.h"
#include "engine/platform/files.h"
#include "engine/platform/process.h"
#include "engine/platform/stop_event.h"

namespace tavro {

namespace {

// "points 0.5 message" gives "0.5"; testlib's "points points_info=…" gives none.
std::string PointsScore(const std::string& firstLine) {
    // rfind at position 0 is a prefix test: only a line that begins with "points " can hold a
    // score.
    if (firstLine.rfind("points ", 0) != 0) return {};
    // 7 is the length of "points ", so extra blanks before the score are skipped.
    const std::size_t start = firstLine.find_first_not_of(' ', 7);
    if (start == std::string::npos) return {};
    // With no blank after the word, find gives npos and substr takes the rest of the line: "points
    // 0.75" gives "0.75".
    const std::string word = firstLine.substr(start, firstLine.find(' ', start) - start);
    // Anything but digits, dots, signs and exponents rejects the word. "points_info=…" fails on
    // '_' and '=', so no score is reported.
    return word.find_first_not_of("0123456789.-+eE") == std::string::npos ? word : std::string();
}

}  // namespace

TCheckerResult JudgeFailure(std::string why) {
    TCheckerResult result;
    result.failure = std::move(why);
    return result;
}

TCheckerResult JudgeResultFromExit(const platform::TProcessEnd& end, const std::string& firstLine,
                                   const std::string& role) {
    TCheckerResult result;
    result.firstStderrLine = firstLine;
    // A signal or any end other than an exit is the judge's failure: the verdict keeps its Failed
    // default and the words come from the process layer.
    if (end.cause != platform::TEndCause::Exited) {
        result.failure = end.causeInWords;
        return result;
    }
    // Codes 3 and anything unlisted set only `failure`, leaving the verdict Failed, so they never
    // count against the solution.
    switch (end.exitCode) {
    case 0: result.verdict = TCheckerVerdict::Accepted; break;
    case 1:
        result.verdict = TCheckerVerdict::Wrong;
        result.rejection = "wrong answer";
        break;
    case 2:
        result.verdict = TCheckerVerdict::Wrong;
        result.rejection = "presentation error";
        break;
    case 8:  // testlib's "unexpected eof", built with ENABLE_UNEXPECTED_EOF
        result.verdict = TCheckerVerdict::Wrong;
        result.rejection = "unexpected end of the contestant's output";
        break;
    case 7:
        result.verdict = TCheckerVerdict::Partial;
        // An empty score means the first line had no usable number. The Partial verdict stands all
        // the same.
        result.score = PointsScore(firstLine);
        break;
    case 3: result.failure = "exit code 3, the " + role + "'s own failure"; break;
    default: result.failure = "exit code " + std::to_string(end.exitCode); break;
    }
    return result;
}

TCheckerResult RunChecker(const std::string& commandLine, const TCheckerFiles& files, std::uint32_t timeLimitMs,
                          const platform::TStopEvent& stop) {
    TParsedCommand command = SplitCommandWords(commandLine);
    if (!command.error.empty()) return JudgeFailure("cannot start (" + command.error + ")");
    // Counted before the three file paths are added, so the request can tell the words the user
    // typed from the ones appended here.
    const std::size_t typedWords = command.argv.size();
    command.argv.insert(command.argv.end(), {files.input, files.output, files.answer});

    // The checker reads from and writes to the null device: its output is of no use here, and it
    // must not wait on a terminal.
    platform::TOpenResult null = platform::OpenNullDevice(false);
    platform::TOpenResult nullOut = platform::OpenNullDevice(true);
    if (!null.file.IsOpen() || !nullOut.file.IsOpen())
        return JudgeFailure("cannot start (null device: " + null.error + ")");

    platform::TSpawnRequest request;
    request.argv = std::move(command.argv);
    request.typedCommand = commandLine;
    request.typedWords = typedWords;
    request.stdinHandle = null.file.Native();
    request.stdoutHandle = nullOut.file.Native();
    TStageLimits limits;
    limits.timeLimitMs = timeLimitMs;
    const TProgramEnd end = RunProgram(std::move(request), limits, stop, TStderr::KeepStart);
    switch (end.kind) {
    case TProgramEndKind::CannotStart: return JudgeFailure("cannot start (" + end.error + ")");
    // cannotRun tells the caller that the tool itself lost track of the checker, so the whole run
    // must stop.
    case TProgramEndKind::CannotRun: {
        TCheckerResult failed = JudgeFailure("cannot run (" + end.error + ")");
        failed.cannotRun = true;
        return failed;
    }
    // A stop gives the Stopped verdict with no failure text; it says nothing about the solution.
    case TProgramEndKind::Stopped: {
        TCheckerResult stopped;
        stopped.verdict = TCheckerVerdict::Stopped;
        return stopped;
    }
    // Outrunning the wall-clock limit is the checker's failure, but its first line of standard
    // error is still kept for the report.
    case TProgramEndKind::OutOfTime: {
        TCheckerResult late = JudgeFailure(PastTimeLimitInWords(timeLimitMs));
        late.firstStderrLine = FirstLineOf(end.stderrStart);
        return late;
    }
    case TProgramEndKind::Ended: break;
    }
    // Only a process that ended on its own reaches the exit-code mapping.
    return JudgeResultFromExit(end.process, FirstLineOf(end.stderrStart), "checker");
}

}  // namespace tavro
