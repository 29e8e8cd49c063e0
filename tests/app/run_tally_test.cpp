/*
 * Checks how a round is judged and a run summed: ClassOf puts each TRoundResult into one
 * TRoundClass, FailureText names it in words, TRunTally counts rounds by class, and SummaryLine
 * and ProgressLine turn a tally into the status texts. Round builds the results with a verdict
 * that matches same.
 */
#include <gtest/gtest.h>

#include "app/run_tally.h"

namespace tavro::app {
namespace {

// The exit code is always 139, so a runtime error reads "runtime error at 139"; the standard
// program finishes unless told otherwise.
TRoundResult Round(TOutcomeKind contestant, bool same, TOutcomeKind standard = soFinished) {
    TRoundResult r;
    r.round = 3;
    r.contestant.kind = contestant;
    r.contestant.exitCode = 139;
    r.standard.kind = standard;
    r.same = same;
    r.verdict = same ? TVerdict::Same : TVerdict::Different;
    return r;
}

TEST(RunTally, EachRoundFallsInOneClassNamedInWords) {
    struct {
        TRoundResult result;
        TRoundClass kind;
        const char* text;
    } cases[] = {
        {Round(soFinished, true), TRoundClass::Same, "same"},
        {Round(soFinished, false), TRoundClass::Different, "outputs are different"},
        // A crash is a crash even when the output it left happens to be right.
        {Round(soRuntimeError, true), TRoundClass::Crashed, "runtime error at 139"},
        {Round(soMemoryLimitExceeded, false), TRoundClass::Crashed, "memory limit exceeded"},
        {Round(soTimeLimitExceeded, true), TRoundClass::OutOfTime, "time limit exceeded"},
        // No verdict on the contestant when the reference itself failed.
        {Round(soFinished, true, soRuntimeError), TRoundClass::ReferenceFailed, "the standard program failed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassOf(c.result), c.kind) << c.text;
        EXPECT_EQ(FailureText(c.result), c.text);
    }
    // A failed checker gets its own class even though the outputs differ, and its text carries the
    // checker's reason in parentheses.
    TRoundResult checker = Round(soFinished, false);
    checker.verdict = TVerdict::CheckerFailed;
    checker.checkerFailure = "exit code 3";
    EXPECT_EQ(ClassOf(checker), TRoundClass::CheckerFailed);
    EXPECT_EQ(FailureText(checker), "checker failed (exit code 3)");
    // A round the tool could not see through is never called different.
    TRoundResult unseen = Round(soFinished, false);
    unseen.verdict = TVerdict::CannotRun;
    unseen.cannotRun = "the scratch disk is full";
    EXPECT_EQ(ClassOf(unseen), TRoundClass::NotJudged);
    EXPECT_EQ(FailureText(unseen), "not judged (the scratch disk is full)");
}

// The validator and the interactor judge in their own words; a refused input is no wrong answer.
TEST(RunTally, ValidatorAndInteractorRoundsAreCalledWhatTheyAre) {
    // An input the validator refused is counted with the failing reference, and its text quotes
    // the validator's message.
    TRoundResult invalid = Round(soFinished, false);
    invalid.verdict = TVerdict::InvalidInput;
    invalid.validatorMessage = "FAIL Integer 500 violates the range [1, 100]";
    TRoundResult validatorFailed = Round(soFinished, false);
    validatorFailed.verdict = TVerdict::ValidatorFailed;
    validatorFailed.validatorFailure = "killed by SIGSEGV";
    // An interactive round with the Different verdict is named as a rejection rather than as
    // differing outputs.
    TRoundResult rejected = Round(soFinished, false);
    rejected.interactive = true;
    TRoundResult interactorFailed = rejected;
    interactorFailed.verdict = TVerdict::CheckerFailed;
    interactorFailed.checkerFailure = "exit code 3";
    // Copies the interactor failure and only turns the contestant's end into a runtime error.
    TRoundResult interactorFailedOnACrash = interactorFailed;
    interactorFailedOnACrash.contestant.kind = soRuntimeError;
    struct {
        TRoundResult result;
        TRoundClass kind;
        std::string text;
    } cases[] = {
        {invalid, TRoundClass::ReferenceFailed,
         "the generator wrote an invalid input: FAIL Integer 500 violates the range [1, 100]"},
        {validatorFailed, TRoundClass::NotJudged,
         "not judged (the validator failed (killed by SIGSEGV), so the input's validity is unknown)"},
        {rejected, TRoundClass::Different, "rejected by the interactor"},
        {interactorFailed, TRoundClass::CheckerFailed, "interactor failed (exit code 3)"},
        // The interactor's failure counts first, however the contestant ended, as on the command line.
        {interactorFailedOnACrash, TRoundClass::CheckerFailed, "interactor failed (exit code 3)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassOf(c.result), c.kind) << c.text;
        EXPECT_EQ(FailureText(c.result), c.text);
    }
}

TEST(RunTally, SummaryCountsEveryClassAndSaysWhereAStopCameIn) {
    TRunTally tally;
    for (int i = 0; i < 476; ++i) tally.Add(Round(soFinished, true));
    // 476 same and 24 crashed make the 500 rounds.
    for (int i = 0; i < 24; ++i) tally.Add(Round(soRuntimeError, false));
    EXPECT_EQ(SummaryLine(tally, std::nullopt, std::nullopt),
              "500 rounds run: 476 same, 0 different, 24 crashed, 0 out of time.");
    // The count of failing generator or standard program rounds appears only once it is above
    // zero; seed and stop round are added only when given.
    tally.Add(Round(soFinished, true, soRuntimeError));
    EXPECT_EQ(SummaryLine(tally, 42, 502),
              "501 rounds run: 476 same, 0 different, 24 crashed, 0 out of time, 1 with a failing generator or "
              "standard program; seed 42. Stopped at round 502.");
    // A run stopped before any round finished still says where it stopped.
    EXPECT_EQ(SummaryLine(TRunTally{}, std::nullopt, 1),
              "0 rounds run: 0 same, 0 different, 0 crashed, 0 out of time. Stopped at round 1.");
}

TEST(RunTally, ProgressNamesTheRoundGoingOnAndTheRate) {
    TRunTally tally;
    // Rounds 0 to 2 differ, so 3 of 119 fail; 119 rounds in 2 s is 59.5 rounds/s, and the round
    // under way is 119 + 1 = 120.
    for (int i = 0; i < 119; ++i) tally.Add(Round(soFinished, i >= 3));
    EXPECT_EQ(ProgressLine(tally, 1, 500, std::chrono::seconds(2)),
              "Round 120 of 500, 59.5 rounds/s, 3 failures so far");
    // No time gone gives 0.0 rounds/s, and the largest unsigned 32-bit total is printed in full.
    EXPECT_EQ(ProgressLine(TRunTally{}, 1, 4294967295u, std::chrono::seconds(0)),
              "Round 1 of 4294967295, 0.0 rounds/s, 0 failures so far");
    TRunTally done;
    done.Add(Round(soFinished, false));
    // The round shown stays at the total, and one failure is singular.
    EXPECT_EQ(ProgressLine(done, 1, 1, std::chrono::seconds(1)), "Round 1 of 1, 1.0 rounds/s, 1 failure so far");
}

}  // namespace
}  // namespace tavro::app
