// The words the command line offers about its own options: the nearest one
// to a misspelling, and the completion scripts made from the definitions.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/option_suggestion.h"
#include "cli/shell_completion.h"
#include "tests/support/test_support.h"

namespace tavro::cli {
namespace {

TEST(OptionSuggestionTest, TheNearestOptionIsOnlyOneThatIsNearEnough) {
    const std::vector<std::string> known = {"gen", "std", "sol", "rounds", "seed", "time-limit", "jobs"};
    const std::pair<const char*, const char*> cases[] = {
        {"--round", "rounds"},
        {"--round=5", "rounds"},
        {"--ROUNDS", "rounds"},
        {"--time-limt", "time-limit"},
        {"--seeed", "seed"},
        {"-rounds", "rounds"},
        {"--jbos", "jobs"},  // two edits
        {"--x", ""},
        {"--roundsxyz", ""},
        {"--", ""},
        {"5", ""},
        {"rounds", ""},  // not an option at all
    };
    for (const auto& [word, nearest] : cases) EXPECT_EQ(NearestOption(word, known), nearest) << word;
    EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(EditDistance("", "abc"), 3u);
}

// A small command line with each kind of option the completions tell apart.
struct CompletionTest : ::testing::Test {
    CompletionTest() {
        app.add_option("--rounds", rounds, "number of rounds");
        app.add_option("--keep", keep, "keep [failing] rounds: in DIR")->type_name("DIR");
        app.add_flag("--quiet", quiet, "print only what's failing");
        app.add_option("--secret", secret, "not for users")->group("");
    }
    std::string Script(const std::string& shell) { return CompletionScript(app, shell, "demo").value_or("none"); }

    CLI::App app{"demo"};
    std::string rounds, keep, secret;
    bool quiet = false;
};

TEST_F(CompletionTest, BashCompletesOptionsAndTheirValuesByKind) {
    test::TTempDir dir;
    test::WriteFile(dir / "demo.bash", Script("bash"));
    // What completing a value may offer: a file and a folder, nothing else.
    ASSERT_EQ(std::system(("mkdir -p " + dir / "work/sub").c_str()), 0);
    test::WriteFile(dir / "work/f.txt", "");
    // COMPREPLY for the words typed so far, the last one being completed.
    auto complete = [&](const std::string& words) {
        const std::string command = "cd " + dir / "work" + " && bash -c 'source ../demo.bash; COMP_WORDS=(demo " +
                                    words + "); COMP_CWORD=$((${#COMP_WORDS[@]}-1)); _demo; " +
                                    "echo \"${COMPREPLY[*]}\"' > ../out";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::string out = test::ReadFile(dir / "out");
        return out.substr(0, out.find('\n'));
    };
    EXPECT_EQ(complete("--r"), "--rounds");
    EXPECT_EQ(complete("--"), "--help --rounds --keep --quiet");
    EXPECT_EQ(complete("--keep \"\""), "sub");
    EXPECT_EQ(complete("--rounds \"\""), "f.txt sub");
    EXPECT_EQ(complete("--quiet \"\""), "f.txt sub");
}

TEST_F(CompletionTest, ZshAndFishNameEveryShownOptionWithItsKindOfValue) {
    const std::string zsh = Script("zsh");
    EXPECT_EQ(zsh.rfind("#compdef demo\n", 0), 0u);
    // Brackets and colons would end the entry's parts early.
    EXPECT_NE(zsh.find("'--keep[keep (failing) rounds\\: in DIR]:folder:_files -/'"), std::string::npos) << zsh;
    EXPECT_NE(zsh.find("'--rounds[number of rounds]:value:_files'"), std::string::npos) << zsh;
    EXPECT_NE(zsh.find("'--quiet[print only what'\\''s failing]' \\\n"), std::string::npos) << zsh;

    const std::string fish = Script("fish");
    EXPECT_NE(fish.find("complete -c demo -l rounds -r -F -d 'number of rounds'\n"), std::string::npos) << fish;
    EXPECT_NE(fish.find("complete -c demo -l keep -x -a '(__fish_complete_directories)'"), std::string::npos);
    EXPECT_NE(fish.find("complete -c demo -l quiet -d 'print only what'\\''s failing'\n"), std::string::npos);

    for (const char* shell : {"bash", "zsh", "fish"}) EXPECT_EQ(Script(shell).find("secret"), std::string::npos);
    EXPECT_EQ(Script("tcsh"), "none");
}

}  // namespace
}  // namespace tavro::cli
