/*
 * Tests ClassifyRound, RoundCategory and FirstFailureLine on hand-built TRoundResult values. Each
 * case starts from Passing() and changes just the fields that should trigger one rule. The table
 * then checks that the class, the category word and the first-failure sentence agree. The cases
 * also pin the rule order. A generator failure beats the contestant's crash, and a set input file
 * turns that generator failure into unreadable input. A contestant crash beats a checker failure,
 * and a broken pipe in an interactive round is a rejection rather than a runtime error.
 */
#include <gtest/gtest.h>

#include "engine/report/failure_words.h"
#include "engine/report/round_class.h"

namespace tavro {
namespace {

// Round 9 is fixed here, which is why every expected first-failure sentence names round 9.
TRoundResult Passing() {
    TRoundResult r;
    r.round = 9;
    r.verdict = TVerdict::Same;
    r.same = true;
    return r;
}

// The first rule that applies wins; the three namings (the command line's
// tally, the first-failure line) follow the one class.
TEST(RoundClass, TheFirstRuleThatAppliesNamesTheRoundEverywhere) {
    TRoundResult passed = Passing();
    TRoundResult crashed = Passing();
    crashed.contestant.kind = soRuntimeError;
    TRoundResult generatorFailed = crashed;
    generatorFailed.generator.kind = soRuntimeError;  // beats the contestant's own end
    TRoundResult unreadable = generatorFailed;
    unreadable.inputFile = "tests/1.in";
    TRoundResult standardFailed = crashed;
    // The standard's time-out outranks the contestant's crash that this copy keeps.
    standardFailed.standard.kind = soTimeLimitExceeded;
    // The interactor's own failure is never put on the contestant, however it ended.
    TRoundResult interactorFailed = crashed;
    interactorFailed.interactive = true;
    interactorFailed.verdict = TVerdict::CheckerFailed;
    // The contestant still has kind soRuntimeError, but its broken-pipe end in an interactive
    // round classifies as Rejected.
    TRoundResult killedByInteractor = crashed;
    killedByInteractor.interactive = true;
    killedByInteractor.verdict = TVerdict::Different;
    killedByInteractor.contestant.cause = platform::TEndCause::BrokenPipe;
    // The checker failure is ignored when the contestant itself crashed, giving RuntimeError.
    TRoundResult checkerFailedOnCrash = crashed;
    checkerFailedOnCrash.verdict = TVerdict::CheckerFailed;
    TRoundResult checkerFailed = Passing();
    checkerFailed.verdict = TVerdict::CheckerFailed;
    TRoundResult partial = Passing();
    partial.verdict = TVerdict::Partial;
    partial.same = false;
    TRoundResult different = partial;
    different.verdict = TVerdict::Different;
    // A time-out is classified as TLE even though the verdict is still Same.
    TRoundResult late = Passing();
    late.contestant.kind = soTimeLimitExceeded;

    struct {
        const char* what;
        TRoundResult result;
        TRoundClass kind;
        std::string category, firstFailure;
    } cases[] = {
        {"passed", passed, TRoundClass::Passed, "same", "the outputs are different"},
        {"crashed", crashed, TRoundClass::RuntimeError, "runtime error", "the contestant's program failed"},
        {"late", late, TRoundClass::TimeLimitExceeded, "time limit exceeded", "the contestant's program failed"},
        {"generator", generatorFailed, TRoundClass::GeneratorFailed, "generator failed",
         "the data generated program failed"},
        {"unreadable", unreadable, TRoundClass::InputUnreadable, "input file unreadable",
         "the input file could not be read"},
        {"standard", standardFailed, TRoundClass::StandardFailed, "standard program failed",
         "the standard program failed"},
        {"interactor", interactorFailed, TRoundClass::InteractorFailed, "interactor failed", "the interactor failed"},
        {"killed", killedByInteractor, TRoundClass::Rejected, "rejected", "the interactor rejected it"},
        {"checker on a crash", checkerFailedOnCrash, TRoundClass::RuntimeError, "runtime error",
         "the contestant's program failed"},
        {"checker", checkerFailed, TRoundClass::CheckerFailed, "checker failed", "the checker failed"},
        {"partial", partial, TRoundClass::PartiallyAccepted, "partially accepted", "the outputs are different"},
        {"different", different, TRoundClass::Rejected, "different", "the outputs are different"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ClassifyRound(c.result), c.kind);
        // With false, RoundCategory gives the detailed word; with true, passed and different
        // collapse to accepted and rejected.
        EXPECT_EQ(RoundCategory(c.result, false), c.category);
        // FirstFailureLine is asked even for rows that did not fail that way; the passed and
        // partial rows fall back to "the outputs are different".
        EXPECT_EQ(FirstFailureLine(c.result), "Stopped at the first failure, round 9: " + c.firstFailure + ".\n");
    }
    EXPECT_EQ(RoundCategory(passed, true), "accepted");
    EXPECT_EQ(RoundCategory(different, true), "rejected");
}

TEST(RoundClass, ARefusedInputIsTheGeneratorsFaultAndAnUnseenRoundIsNotJudged) {
    TRoundResult invalid = Passing();
    invalid.verdict = TVerdict::InvalidInput;
    invalid.validatorMessage = "FAIL Integer 500 violates the range [1, 100]";
    EXPECT_EQ(ClassifyRound(invalid), TRoundClass::InvalidInput);
    // The validator's message follows a colon, and the sentence ends with a period and a newline.
    EXPECT_EQ(FirstFailureLine(invalid),
              "Stopped at the first failure, round 9: the generator wrote an invalid "
              "input: FAIL Integer 500 violates the range [1, 100].\n");
    TRoundResult unknown = Passing();
    unknown.verdict = TVerdict::ValidatorFailed;
    EXPECT_EQ(ClassifyRound(unknown), TRoundClass::ValidatorFailed);
    TRoundResult unseen = Passing();
    unseen.verdict = TVerdict::CannotRun;
    unseen.generator.kind = soCannotRun;
    // A round whose generator could not run is NotJudged, and its category is "cannot run".
    EXPECT_EQ(ClassifyRound(unseen), TRoundClass::NotJudged);
    EXPECT_EQ(RoundCategory(unseen, false), "cannot run");
}

}  // namespace
}  // namespace tavro
