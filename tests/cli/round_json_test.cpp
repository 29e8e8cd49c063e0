// A round's JSON: the fields in their order, and UTF-8 whatever bytes the
// names, commands and messages hold.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/round_json.h"

namespace tavro::cli {
namespace {

// Each case pairs raw bytes with what AsUtf8 must return. Well-formed sequences pass through
// untouched. Each byte that cannot belong to a valid sequence is written as backslash, x and two
// lowercase hex digits, one escape per byte. Scanning then resumes at the next byte, so an ASCII
// character after a broken sequence is kept as it is.
TEST(RoundJson, BytesThatAreNotUtf8ShowAsHexAndWellFormedTextStaysAsItIs) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain ascii", "plain ascii"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xef\xbf\xbf\xf4\x8f\xbf\xbf", "\xef\xbf\xbf\xf4\x8f\xbf\xbf"},  // U+FFFF, U+10FFFF
        {"a\xff"
         "b",
         "a\\xffb"},
        {"\xc3", "\\xc3"},  // cut short at the end
        {"\xc3"
         "A",
         "\\xc3"
         "A"},                                         // cut short before ASCII
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong '/'
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},           // overlong, three bytes
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate, U+D800
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\x80", "\\x80"},                             // a lone continuation byte
        {"\xe2\x82", "\\xe2\\x82"},
        {"\xe2\x82\xac\xe2", "\xe2\x82\xac\\xe2"},
    };
    for (const auto& [text, expected] : cases) {
        // Tags any failure with the expected text, so the failing case among the many can be told
        // apart.
        SCOPED_TRACE(expected);
        EXPECT_EQ(AsUtf8(text), expected);
    }
}

TEST(RoundJson, FieldsKeepTheirOrderAndEveryStringIsValidJson) {
    TRoundResult replayed;
    replayed.round = 2;
    replayed.inputFile = "cases/b.in";
    replayed.contestant.kind = soRuntimeError;
    replayed.contestant.exitCode = 139;
    replayed.keptFiles = {"kept/round-2.in"};
    replayed.crowdedOut = true;
    // Comparing the whole string, rather than a parsed object, pins the key order, which a parse
    // would ignore. The standard block, never set here, still appears with outcome "finished" and
    // zero figures.
    EXPECT_EQ(
        RoundJson(replayed, false),
        R"({"round":2,"input_file":"cases/b.in","standard":{"outcome":"finished","user_ms":0,"peak_memory_kb":0},)"
        R"("contestant":{"outcome":"runtime error","exit_code":139,"peak_memory_kb":0},"verdict":"different",)"
        R"("kept":["kept/round-2.in"],"crowded_out":true})");

    // Every string field here holds bytes that are not valid UTF-8. The command also has a quote,
    // a backslash and a newline. The seed is the largest 64-bit unsigned value, to check it is
    // written exactly.
    TRoundResult hostile;
    hostile.round = 7;
    hostile.seed = 18446744073709551615u;
    hostile.generatorCommand = "./gen \xff\"\\\n";
    hostile.generator.kind = soCannotStart;
    hostile.generator.reason = "no \xfe file";
    hostile.verdict = TVerdict::ValidatorFailed;
    hostile.validatorMessage = "bad \xc3";
    hostile.validatorFailure = "\x80";
    hostile.keptFiles = {"k/\xe9.in"};
    hostile.droppedFiles = {"k/\xed\xa0\x80.in"};
    const std::string line = RoundJson(hostile, true);
    // One round per line: the raw newline inside the command must come out escaped, or a reader
    // splitting on lines would cut the record in two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    nlohmann::json parsed;
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(line)) << line;
    EXPECT_EQ(parsed["seed"], 18446744073709551615u);
    // Parsing undoes the JSON escapes. The quote, backslash and newline come back as they were,
    // while the 0xff byte stays as the four ASCII characters of its hex escape.
    EXPECT_EQ(parsed["generator_command"], "./gen \\xff\"\\\n");
    EXPECT_EQ(parsed["generator"]["reason"], "no \\xfe file");
    // With the generator unable to start, standard is null rather than the object seen in the
    // first round.
    EXPECT_EQ(parsed["standard"], nullptr);
    EXPECT_EQ(parsed["validator_message"], "bad \\xc3");
    EXPECT_EQ(parsed["validator_failure"], "\\x80");
    EXPECT_EQ(parsed["kept"], nlohmann::json::array({"k/\\xe9.in"}));
    // Surrogate bytes in a file name are escaped byte by byte, as in the AsUtf8 cases above.
    EXPECT_EQ(parsed["dropped"], nlohmann::json::array({"k/\\xed\\xa0\\x80.in"}));
}

}  // namespace
}  // namespace tavro::cli
