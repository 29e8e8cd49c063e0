/*
 * Checks the helpers that turn the window's fields and Run menu options into what the engine gets:
 * RunOptionsOf builds TRunOptions with a seed, RunSourceOf gives the commands to run, and
 * RunMenuRefusal returns the sentence for a combination the menu must refuse, or an empty string.
 */
#include <gtest/gtest.h>

#include "app/window_fields.h"

namespace tavro::app {
namespace {

TEST(WindowFields, MenuOptionsBecomeTheEnginesOptions) {
    TRunMenuOptions o;
    o.interactor = "./interact";
    o.validator = "./validate 1 100";
    o.findSlowest = true;
    o.stackLimit = "256";
    o.cpuTimeLimitMs = 1500;
    o.memoryLimitMb = 64;
    // The second argument becomes the seed.
    TRunOptions run = RunOptionsOf(o, 7);
    EXPECT_EQ(run.interactor, "./interact");
    EXPECT_EQ(run.validator, "./validate 1 100");
    EXPECT_TRUE(run.findSlowest);
    EXPECT_FALSE(run.shrink);
    // The run stops at a failure only when something asks for it; neither shrink nor Stop at First
    // Failure is on here.
    EXPECT_FALSE(run.stopOnFailure);
    // The stack limit is in megabytes and becomes bytes, 256 << 20; the memory limit goes from
    // megabytes to kilobytes, 64 * 1024.
    EXPECT_EQ(run.stackBytes, 256ull << 20);
    EXPECT_EQ(run.cpuTimeLimitMs, 1500u);
    EXPECT_EQ(run.memoryLimitKb, 64u * 1024);
    EXPECT_EQ(run.seed, 7u);

    // A shrink starts from the first failing round, so the run stops there.
    TRunMenuOptions shrink;
    shrink.shrink = true;
    shrink.shrinkTimeSeconds = 5;
    run = RunOptionsOf(shrink, 0);
    EXPECT_TRUE(run.shrink && run.stopOnFailure);
    EXPECT_EQ(run.shrinkTimeSeconds, 5u);
    // Nothing on: the engine's own defaults.
    run = RunOptionsOf({}, 0);
    // An empty stack limit becomes 0 bytes.
    EXPECT_EQ(run.stackBytes, 0u);
    EXPECT_EQ(run.shrinkTimeSeconds, TRunOptions{}.shrinkTimeSeconds);
    EXPECT_TRUE(run.interactor.empty() && run.validator.empty() && !run.findSlowest && run.cpuTimeLimitMs == 0);
}

TEST(WindowFields, AnInteractiveRunMayLeaveTheStandardProgramOut) {
    TWindowFields fields;
    fields.contestant = "./sol";
    TRunMenuOptions interactive;
    interactive.interactor = "./interact";
    // With an interactor the path hint, an empty field and a field of spaces all mean no standard
    // program.
    for (const std::string& none : {std::string(kPathHint), std::string(), std::string("  ")}) {
        fields.standard = none;
        EXPECT_EQ(RunSourceOf(fields, interactive).StandardCommand(), "") << "'" << none << "'";
        // Without an interactor the field is run as typed, as the window always did.
        EXPECT_EQ(RunSourceOf(fields, {}).StandardCommand(), none);
    }
    fields.standard = "./brute";
    // A real command is kept even with an interactor.
    EXPECT_EQ(RunSourceOf(fields, interactive).StandardCommand(), "./brute");
}

TEST(WindowFields, CombinationsTavroRefusesAreRefusedInTheMenusWords) {
    struct TCase {
        void (*set)(TRunMenuOptions&);
        std::string refusal;
    };
    // Every refusal caused by the interactor ends with this clause.
    const std::string byInteractor = " cannot be used together: the interactor gives the verdict";
    const TCase cases[] = {
        {[](TRunMenuOptions& o) { o.interactor = "./i", o.checker = "./check"; },
         "Interactor and Checker" + byInteractor},
        {[](TRunMenuOptions& o) { o.interactor = "./i", o.compareMode = TCompareMode::Tokens; },
         "Interactor and Compare Tokens" + byInteractor},
        {[](TRunMenuOptions& o) { o.interactor = "./i", o.compareMode = TCompareMode::Float; },
         "Interactor and Compare Numbers Within" + byInteractor},
        {[](TRunMenuOptions& o) { o.findSlowest = o.shrink = true; },
         "Find Slowest Input runs every round, so it cannot be used with Shrink Failing Input"},
        {[](TRunMenuOptions& o) { o.findSlowest = o.stopAtFirstFailure = true; },
         "Find Slowest Input runs every round, so it cannot be used with Stop at First Failure"},
        {[](TRunMenuOptions& o) { o.stackLimit = "lots"; },
         "Stack Limit: 'lots' is no number of megabytes from 1 to 1048576"},
        {[](TRunMenuOptions& o) {
             // The interactor with a validator, a stack limit, shrinking and a 1 ms CPU limit is
             // all allowed, so the refusal is empty.
             o.interactor = "./i", o.validator = "./v", o.stackLimit = "64";
             o.shrink = true, o.cpuTimeLimitMs = 1;
         },
         ""},
    };
    for (const TCase& c : cases) {
        TRunMenuOptions options;
        c.set(options);
        EXPECT_EQ(RunMenuRefusal(options), c.refusal);
    }
}

}  // namespace
}  // namespace tavro::app
