/*
 * Tests TResultFile alone and the result file a full comparison leaves. Block builds one expected
 * round block: a 32-character rule, the round number line and a second rule, each ending in CRLF.
 * The direct tests open the file, write one round header and close it. The fixture tests run whole
 * comparisons and check four behaviours: the file is emptied at the start and holds one block per
 * round; it is written only when its buffer fills; it is untouched when saveResult is off; and an
 * unopenable path still gives a full run plus one warning.
 */
#include <gtest/gtest.h>

#include "engine/run/comparison_run.h"
#include "engine/text/convert.h"
#include "engine/platform/file_system.h"
#include "engine/platform/files.h"
#include "engine/report/result_file.h"
#include "tests/engine/report/result_file_run_test.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

using test::Fixture;

// Its size is 72 bytes plus the number's digits: 32+2 for each rule and 1+digits+1+2 for the
// number line, so round 1 gives 73 and round 10 gives 74.
std::string Block(const std::string& number) {
    const std::string rule(32, '=');
    return rule + "\r\n#" + number + ":\r\n" + rule + "\r\n";
}

// Why the system will not create `path`, in its own words.
std::string SystemsReason(const std::string& path) { return platform::CreateForWriting(path).error; }

TEST(TResultFile, WritesOneBlockPerRoundWithCrLfLineEnds) {
    test::TTempDir dir;
    TResultPath path;
    path.SetResultPath(dir / "result.txt");
    // The sizes are 72 plus the digit count, up to 82 for the ten-digit largest uint32 round.
    const std::pair<std::uint32_t, std::size_t> rounds[] = {{1, 73}, {9, 73}, {10, 74}, {4294967295u, 82}};
    for (auto [round, size] : rounds) {
        TResultFile file;
        ASSERT_EQ(file.OpenResultFile(true, path), "");
        file.WriteRoundHeader(round);
        file.CloseResultFile();
        std::string bytes = test::ReadFile(dir / "result.txt");
        EXPECT_EQ(bytes, Block(std::to_string(round)));
        EXPECT_EQ(bytes.size(), size);
    }
}

TEST(TResultFile, ANameThatCannotBeOpenedIsToldAndNothingIsWritten) {
    test::TTempDir dir;
    TResultPath path;
    TResultFile none;
    // An empty TResultPath is refused before any file is touched.
    EXPECT_EQ(none.OpenResultFile(true, path), "Cannot open result file: no file was chosen");
    path.SetResultPath(dir / "gone/result.txt");
    TResultFile file;
    EXPECT_EQ(file.OpenResultFile(true, path),
              "Cannot open result file " + dir.Path() + "/gone/result.txt: " + SystemsReason(dir / "gone/result.txt"));
    file.WriteRoundHeader(1);
    file.CloseResultFile();
    // The header write and close still run after the failed open; the check is that they create no
    // folder.
    EXPECT_FALSE(test::PathExists(dir / "gone"));
}

TEST_F(ResultFileRunTest, ARunLeavesExactlyItsBlocks) {
    test::WriteFile(result(), "an earlier run's blocks and more");
    settings.repeatCount = 3;
    Run();
    EXPECT_EQ(test::ReadFile(result()), Block("1") + Block("2") + Block("3"));
    // Three 73-byte blocks make 219 bytes, and none of the earlier content is left.
    EXPECT_EQ(test::ReadFile(result()).size(), 219u);
    // The next run empties it first.
    settings.repeatCount = 1;
    Run();
    EXPECT_EQ(test::ReadFile(result()), Block("1"));
}

TEST_F(ResultFileRunTest, TheFileFillsOnlyWhenTheBufferOverflows) {
    // The generator looks at the result file's size as each round begins.
    source.generator = Fixture("file_size") + " " + result() + " " + (dir / "sizes");
    settings.repeatCount = 9;
    Run();
    // The file stays at 0 bytes through the start of round 7 and is 511 bytes (seven 73-byte
    // blocks) at the start of rounds 8 and 9. The rest is written at the end, for 9 × 73 = 657
    // bytes in all.
    EXPECT_EQ(test::ReadFile(dir / "sizes"), "0\n0\n0\n0\n0\n0\n0\n511\n511\n");
    EXPECT_EQ(test::ReadFile(result()).size(), 9u * 73);
}

TEST_F(ResultFileRunTest, NoRoundsStillEmptyTheFile) {
    test::WriteFile(result(), "old");
    settings.repeatCount = 0;
    Run();
    // Zero rounds still truncate the file.
    EXPECT_EQ(test::ReadFile(result()), "");
}

TEST_F(ResultFileRunTest, UntickedTouchesNoFile) {
    test::WriteFile(result(), "keep");
    const std::optional<platform::TFileStamp> before = platform::FileStamp(result());
    ASSERT_TRUE(before);
    source.saveResult = false;
    settings.repeatCount = 2;
    Run();
    const std::optional<platform::TFileStamp> after = platform::FileStamp(result());
    ASSERT_TRUE(after);
    EXPECT_EQ(test::ReadFile(result()), "keep");
    // Besides the unchanged text, the unchanged modification time shows the file was not
    // rewritten.
    EXPECT_EQ(before->modifiedNs, after->modifiedNs);
}

TEST_F(ResultFileRunTest, AFolderThatIsGoneStillGivesAFullRunAndAWarning) {
    resultPath.SetResultPath(dir / "deleted/result.txt");
    settings.repeatCount = 2;
    Run();
    // Two rounds of seven lines each show the run went on; the missing folder is not created.
    EXPECT_EQ(sink.lines.size(), 14u);
    EXPECT_EQ(sink.warnings,
              std::vector<std::string>{"Cannot open result file " + dir.Path() +
                                       "/deleted/result.txt: " + SystemsReason(dir / "deleted/result.txt")});
    EXPECT_FALSE(test::PathExists(dir / "deleted"));
}

}  // namespace
}  // namespace tavro
