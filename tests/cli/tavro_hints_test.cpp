// The hints tavro gives on standard error about how a run was set up: once
// each, never touching a verdict, and nothing for a well-behaved run.
#include <gtest/gtest.h>

#include "tests/cli/tavro_cli_test.h"

namespace tavro {
namespace {

using test::Fixture;

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

TEST_F(TavroCliTest, AGeneratorRepeatingItsInputGetsOneHintAndTheSameVerdicts) {
    const std::pair<std::string, const char*> cases[] = {
        {Fixture("clock_seeded_gen"), "with the same command line every round"},
        {Fixture("clock_seeded_gen") + " {seed}", "the value of {seed} or {round} does not reach its output"},
    };
    for (const auto& [generator, words] : cases) {
        test::TCliResult r =
            Run({"--gen", generator, "--std", Fixture("sum"), "--sol", Fixture("sum"), "--rounds", "40", "--quiet"});
        SCOPED_TRACE(generator);
        EXPECT_EQ(r.exitCode, 0u);
        EXPECT_EQ(r.out.rfind("40 rounds: 40 same, 0 different; no failure", 0), 0u) << r.out;
        EXPECT_EQ(Count(r.err, "tavro: hint: "), 1u) << r.err;
        EXPECT_NE(r.err.find(words), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("of the first 20 rounds"), std::string::npos) << r.err;
        // The hint is about the generator, not the solutions: a failing run gets it too.
        test::TCliResult failing =
            Run({"--gen", generator, "--std", Fixture("sum"), "--sol", Fixture("crash"), "--rounds", "25", "--quiet"});
        EXPECT_EQ(failing.exitCode, 1u);
        EXPECT_EQ(Count(failing.err, "tavro: hint: "), 1u) << failing.err;
    }
}

TEST_F(TavroCliTest, ARunWhoseGeneratorVariesGetsNoHint) {
    const std::vector<std::string> generators = {Fixture("print_args") + " {seed}", Fixture("print_args") + " {round}",
                                                 Fixture("print_args") + " {1..1000000} {1..1000000}"};
    for (const std::string& generator : generators) {
        test::TCliResult r =
            Run({"--gen", generator, "--std", Fixture("sum"), "--sol", Fixture("sum"), "--rounds", "40", "--quiet"});
        EXPECT_EQ(r.exitCode, 0u);
        EXPECT_EQ(r.err.find("hint"), std::string::npos) << generator << "\n" << r.err;
    }
    // Too short a run to tell a repeating generator from a wanted fixed input.
    test::TCliResult fixed = Run(Args(Fixture("sum"), {"--rounds", "10"}));
    EXPECT_EQ(fixed.err, "");
}

TEST_F(TavroCliTest, AMisspeltOptionIsAnsweredWithTheNearestOne) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--round", "5"}, "tavro: unknown option --round; did you mean --rounds?\n"},
        {{"--time-limt=200"}, "tavro: unknown option --time-limt; did you mean --time-limit?\n"},
        {{"--stop-on-fail"}, nullptr},  // too far from --stop-on-failure to guess
        {{"--frobnicate"}, nullptr},
    };
    for (const auto& [more, suggestion] : cases) {
        test::TCliResult r = Run(Args(Fixture("sum"), more));
        SCOPED_TRACE(more[0]);
        EXPECT_EQ(r.exitCode, 2u);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("not expected"), std::string::npos) << r.err;
        if (suggestion) EXPECT_NE(r.err.find(suggestion), std::string::npos) << r.err;
        else EXPECT_EQ(r.err.find("did you mean"), std::string::npos) << r.err;
    }
    // Missing --sol and a near miss of it: both said.
    test::TCliResult r = Run({"--gen", "g", "--std", "s", "--sl", "t"});
    EXPECT_EQ(r.exitCode, 2u);
    EXPECT_NE(r.err.find("did you mean --sol?"), std::string::npos) << r.err;
}

TEST_F(TavroCliTest, CompletionScriptsComeFromTheOptionsThemselves) {
    for (const char* shell : {"bash", "zsh", "fish"}) {
        test::TCliResult r = Run({"--completion", shell});
        EXPECT_EQ(r.exitCode, 0u) << shell;
        for (const char* option : {"rounds", "stop-on-failure", "run-py", "interactor", "help"})
            EXPECT_NE(r.out.find(option), std::string::npos) << shell << " " << option;
        // In the script's first comment only: the hidden option itself is offered nowhere.
        EXPECT_EQ(Count(r.out, "completion"), 1u) << shell;
    }
    EXPECT_EQ(Run({"--completion", "tcsh"}).exitCode, 2u);
    EXPECT_EQ(Run({"--help"}).out.find("--completion"), std::string::npos);
}

}  // namespace
}  // namespace tavro
