/*
 * Checks the text-file routines on the scripted platform. A file is bound to a name, then created
 * or opened, written and closed, and IoResultCode reports the pending status once before clearing
 * it to 0. Create replaces a regular file but refuses a symbolic link or a directory with access
 * denied. Open accepts a name differing only in case when exactly one file matches. While a
 * failure is pending, writes are skipped.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"

namespace {
ShortString Name(const char* text) {
    ShortString s;
    SetString(s, text);
    return s;
}

using TextFiles = ScriptedTest;
}  // namespace

TEST_F(TextFiles, WritesGoOutInOrderWithCrLfAndNothingAfter) {
    TextFile file;
    BindFile(file, Name("OUT.TXT"));
    CreateFile(file);
    EXPECT_EQ(IoResultCode(), 0);
    std::string expected;
    // 100 writes of 3 bytes make 300 bytes, more than twice the 128-byte buffer, so the order must
    // survive the buffer being emptied along the way.
    for (int i = 0; i < 100; ++i) {  // more than the 128-byte buffer
        WriteFileText(file, "abc");
        expected += "abc";
    }
    WriteFileLineEnd(file);
    CloseFile(file);
    EXPECT_EQ(IoResultCode(), 0);
    // Only the CR LF from WriteFileLineEnd follows the text.
    EXPECT_EQ(ReadFile("OUT.TXT"), expected + "\r\n");
}

TEST_F(TextFiles, StatusIsReadOnceThenCleared) {
    TextFile file;
    BindFile(file, Name("MISSING.TXT"));
    OpenFileForReading(file);
    EXPECT_EQ(IoResultCode(), IoFileNotFound);
    // The first read cleared the code, so the second sees 0.
    EXPECT_EQ(IoResultCode(), 0);
    CloseFile(file);
    // Closing a file whose open failed reports that it is not open.
    EXPECT_EQ(IoResultCode(), IoFileNotOpen);
}

TEST_F(TextFiles, WritesDoNothingWhileAFailureIsPending) {
    TextFile file;
    BindFile(file, Name("OUT.TXT"));
    CreateFile(file);
    TextFile missing;
    BindFile(missing, Name("NOPE"));
    OpenFileForReading(missing);  // leaves status 2 pending
    WriteFileText(file, "lost");
    CloseFile(file);
    // The open's failure is still the one reported after the write and the close.
    EXPECT_EQ(IoResultCode(), IoFileNotFound);
    // The write left nothing, so the created file stays empty.
    EXPECT_EQ(ReadFile("OUT.TXT"), "");
}

TEST_F(TextFiles, CreateReplacesAnExistingFile) {
    WriteFile("OUT.TXT", "old contents that are longer");
    TextFile file;
    BindFile(file, Name("OUT.TXT"));
    CreateFile(file);
    WriteFileText(file, "new");
    CloseFile(file);
    EXPECT_EQ(IoResultCode(), 0);
    // The old, longer contents are gone entirely, not just overwritten at the start.
    EXPECT_EQ(ReadFile("OUT.TXT"), "new");
}

TEST_F(TextFiles, CreateNeverFollowsASymbolicLink) {
    WriteFile("victim", "keep me");
    ASSERT_EQ(symlink("victim", "OUT.TXT"), 0);
    TextFile file;
    BindFile(file, Name("OUT.TXT"));
    CreateFile(file);
    EXPECT_EQ(IoResultCode(), IoAccessDenied);
    // The link's target keeps its contents.
    EXPECT_EQ(ReadFile("victim"), "keep me");
}

TEST_F(TextFiles, CreateOverADirectoryFails) {
    ASSERT_EQ(mkdir("OUT.TXT", 0755), 0);
    TextFile file;
    BindFile(file, Name("OUT.TXT"));
    CreateFile(file);
    EXPECT_EQ(IoResultCode(), IoAccessDenied);
}

TEST_F(TextFiles, OpenFindsASingleCaseInsensitiveMatchButNotADirectory) {
    WriteFile("quendral.01h", "");
    TextFile file;
    BindFile(file, Name("QUENDRAL.01H"));
    OpenFileForReading(file);
    EXPECT_EQ(IoResultCode(), 0);
    CloseFile(file);

    WriteFile("Quendral.02h", "");
    WriteFile("quendral.02H", "");  // two candidates: neither is taken
    BindFile(file, Name("QUENDRAL.02H"));
    OpenFileForReading(file);
    // Two names match without regard to case, so the ambiguous lookup reports not found.
    EXPECT_EQ(IoResultCode(), IoFileNotFound);

    ASSERT_EQ(mkdir("QUENDRAL.03H", 0755), 0);
    BindFile(file, Name("QUENDRAL.03H"));
    OpenFileForReading(file);
    // A directory matching the name gives access denied rather than not found.
    EXPECT_EQ(IoResultCode(), IoAccessDenied);
}

TEST_F(TextFiles, EraseRemovesTheBoundName) {
    WriteFile("OUT.TXT", "x");
    TextFile file;
    BindFile(file, Name("OUT.TXT"));
    EraseFile(file);
    EXPECT_EQ(IoResultCode(), 0);
    EXPECT_FALSE(FileExists("OUT.TXT"));
    // Once the name is gone, a second erase reports not found.
    EraseFile(file);
    EXPECT_EQ(IoResultCode(), IoFileNotFound);
}
