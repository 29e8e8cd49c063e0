// The file side of the platform layer on Windows: what POSIX systems give
// through descriptors and flock, Windows gives through share modes and handles.
#include <gtest/gtest.h>

#include <windows.h>

#include "engine/platform/environment.h"
#include "engine/platform/file_system.h"
#include "engine/platform/files.h"
#include "engine/platform/scratch_dir.h"
#include "engine/platform/wide_text_win32.h"
#include "tests/support/test_support.h"

namespace tavro::platform {
namespace {

using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

// Reads from the handle's current position until ReadSome returns zero or less, so a read error
// ends the text just as end of file does.
std::string ReadAll(const TFileHandle& file) {
    std::string bytes;
    char buffer[256];
    for (long n; (n = ReadSome(file.Native(), buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    return bytes;
}

// A gtest ASSERT in a void helper returns only from the helper, so the calling test goes on after
// a failed write, with the error text in the failure message.
void Write(const TFileHandle& file, const std::string& bytes) {
    std::string error;
    ASSERT_TRUE(WriteAll(file.Native(), bytes.data(), bytes.size(), &error)) << error;
}

// The helper throws rather than asserting, because a helper that returns a value cannot use
// ASSERT. By default it takes the folder's lock.
TScratchDir OpenScratch(const std::string& path, bool lock = true) {
    std::string error;
    std::optional<TScratchDir> scratch = TScratchDir::Open(path, lock, error);
    if (!scratch) throw std::runtime_error(error);
    return std::move(*scratch);
}

// While first lives in the inner block, a second locking Open fails with the in-use message, and
// neither moving nor removing the folder succeeds. After the block ends, the folder opens again
// and can be removed.
TEST(ScratchFolderOnWindows, ARunHoldsItsFolderAgainstAnotherRunAndAgainstRemovalTillItEnds) {
    TTempDir dir;
    const std::string path = dir / "Temp";
    {
        TScratchDir first = OpenScratch(path);
        std::string error;
        EXPECT_FALSE(TScratchDir::Open(path, true, error));
        EXPECT_EQ(error, "the scratch folder " + path + " is in use by another run");
        // A program cannot take the folder away from under the run either.
        EXPECT_FALSE(::MoveFileExW(Widen(path).c_str(), Widen(dir / "moved").c_str(), 0));
        EXPECT_FALSE(::RemoveDirectoryW(Widen(path).c_str()));
        EXPECT_TRUE(IsDirectory(path));
    }
    TScratchDir again = OpenScratch(path);
    again.RemoveSelf();
    EXPECT_FALSE(Exists(path));
}

// Refusing the file leaves its content as it was.
TEST(ScratchFolderOnWindows, AFileInTheFoldersPlaceIsRefused) {
    TTempDir dir;
    WriteFile(dir / "file", "x");
    std::string error;
    EXPECT_FALSE(TScratchDir::Open(dir / "file", true, error));
    EXPECT_EQ(error, "the scratch folder " + (dir / "file") + " exists and is not a folder");
    EXPECT_EQ(ReadFile(dir / "file"), "x");
}

// The held handle keeps seeing the old bytes across two CreateFresh rounds, while the name always
// leads to a new, empty file. The final read through held shows the old file was replaced rather
// than truncated.
TEST(ScratchFolderOnWindows, CreateFreshReplacesWhatHadTheNameWhileAProgramStillHasItOpen) {
    TTempDir dir;
    TScratchDir scratch = OpenScratch(dir / "Temp");
    const std::string input = scratch.PathOf("Input.txt");
    WriteFile(input, "the last round's");
    TOpenResult held = OpenForReading(input);
    ASSERT_TRUE(held.file.IsOpen()) << held.error;

    for (int round = 0; round < 2; ++round) {
        TOpenResult fresh = scratch.CreateFresh("Input.txt");
        ASSERT_TRUE(fresh.file.IsOpen()) << fresh.error;
        EXPECT_EQ(RegularFileSize(fresh.file), 0u);
        Write(fresh.file, "round " + std::to_string(round));
        EXPECT_EQ(ReadFile(input), "round " + std::to_string(round));
    }
    EXPECT_EQ(ReadAll(held.file), "the last round's");

    // A read-only file in the way goes as well.
    scratch.Remove("Input.txt");
    WriteFile(input, "read-only");
    ASSERT_TRUE(::SetFileAttributesW(Widen(input).c_str(), FILE_ATTRIBUTE_READONLY));
    TOpenResult fresh = scratch.CreateFresh("Input.txt");
    ASSERT_TRUE(fresh.file.IsOpen()) << fresh.error;
    EXPECT_EQ(RegularFileSize(fresh.file), 0u);
}

// The output is moved aside and a planted file takes its name. ReopenForReading on the tool's own
// handle still reads the program's answer, and RestoreName puts that file back under the name.
// Contains accepts a path inside the scratch folder and rejects the same file name in its parent.
TEST(ScratchFolderOnWindows, TheToolsHandleReadsItsOwnFileAfterAProgramReplacedTheName) {
    TTempDir dir;
    TScratchDir scratch = OpenScratch(dir / "Temp");
    const std::string output = scratch.PathOf("Output.txt");
    TOpenResult out = scratch.CreateFresh("Output.txt");
    ASSERT_TRUE(out.file.IsOpen()) << out.error;
    Write(out.file, "the program's answer");
    ASSERT_TRUE(::MoveFileExW(Widen(output).c_str(), Widen(output + ".aside").c_str(), 0)) << LastErrorText();
    WriteFile(output, "planted");

    TOpenResult reopened = ReopenForReading(out.file);
    ASSERT_TRUE(reopened.file.IsOpen()) << reopened.error;
    EXPECT_EQ(ReadAll(reopened.file), "the program's answer");
    EXPECT_EQ(scratch.RestoreName("Output.txt", out.file), "");
    EXPECT_EQ(ReadFile(output), "the program's answer");
    EXPECT_TRUE(scratch.Contains(output));
    EXPECT_FALSE(scratch.Contains(dir / "Output.txt"));
}

// Cyrillic and Chinese folder and file names go through scratch creation, reading, type checks,
// listing, copying and environment values. Forward and back slashes name the same file.
TEST(FilesOnWindows, PathsOutsideTheAnsiCodePageWorkEverywhere) {
    TTempDir dir;
    const std::string folder = dir / "Проверка 测试";
    TScratchDir scratch = OpenScratch(folder);
    TOpenResult file = scratch.CreateFresh("Вход.txt");
    ASSERT_TRUE(file.file.IsOpen()) << file.error;
    Write(file.file, "42\n");
    EXPECT_EQ(ReadWholeFile(folder + "/Вход.txt"), "42\n");
    EXPECT_TRUE(IsRegularFile(folder + "\\Вход.txt"));
    EXPECT_TRUE(SameFile(folder + "/Вход.txt", folder + "\\Вход.txt"));
    std::string error;
    std::optional<std::vector<TFolderEntry>> entries = FolderEntries(folder, error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].name, "Вход.txt");
    EXPECT_EQ((*entries)[0].kind, TEntryKind::RegularFile);

    const std::string kept = dir / "Ünïcödé/子/Копия.txt";
    EXPECT_EQ(MakeDirectories(dir / "Ünïcödé/子"), "");
    // The copies below read from the handle ReadFromStart gives, and each gets "42\n" or a cut
    // part of it.
    TOpenResult from = ReadFromStart(file.file);
    ASSERT_TRUE(from.file.IsOpen()) << from.error;
    EXPECT_EQ(CopyToNewFile(from.file, kept), "");
    EXPECT_EQ(ReadWholeFile(kept), "42\n");
    // A kept file is never replaced, and the copy says the name was taken.
    EXPECT_NE(CopyToNewFile(from.file, kept), "");
    // With 1 as the last argument, CopyIntoNewFile reports targetExists for the kept name. For a
    // new name it writes only the first byte "4", sets cut, and reports size 3, the source's full
    // length.
    TNewFileCopy again = CopyIntoNewFile(from.file, kept, 1);
    EXPECT_TRUE(again.targetExists) << again.error;
    TNewFileCopy cut = CopyIntoNewFile(from.file, dir / "Ünïcödé/子/Часть.txt", 1);
    EXPECT_EQ(cut.error, "");
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.size, 3u);
    EXPECT_EQ(ReadWholeFile(dir / "Ünïcödé/子/Часть.txt"), "4");

    // A value set through the wide API comes back as the same text, and an unset name gives
    // nullopt.
    ASSERT_TRUE(::SetEnvironmentVariableW(L"TAVRO_TEST_VALUE", L"Привет"));
    EXPECT_EQ(EnvironmentValue("TAVRO_TEST_VALUE"), "Привет");
    EXPECT_EQ(EnvironmentValue("TAVRO_TEST_UNSET"), std::nullopt);
}

}  // namespace
}  // namespace tavro::platform
