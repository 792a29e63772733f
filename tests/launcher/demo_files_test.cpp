#include "demo_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "file_size_limit.h"
#include "launcher.h"
#include "private_mount.h"
#include "privileged_skip.h"
#include "test_support.h"

namespace {
const char* const NoWriteAccess =
    "This demo needs to create a temporary short file called QUENDRAL.BAK, so the\r\n"
    "device you run the demo from must be writable for you, and must have a little\r\n"
    "free space.\r\n";

std::string MissingLine(const std::string& name) {
    return "Cannot find the file " + name + ", which is necessary to run this demo.\r\n";
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class DemoFilesTest : public ScriptedTest {
protected:
    // The twelve demo files, empty, in `directory` (the current one by
    // default), leaving out those in `missing`.
    static void PutDemoFiles(const std::vector<std::string>& missing = {}, const std::string& directory = ".",
                             bool lowerCase = false) {
        for (const std::string& name : DemoFileNames())
            if (std::find(missing.begin(), missing.end(), name) == missing.end())
                WriteFile(directory + "/" + (lowerCase ? Lower(name) : name), "");
    }
};

TEST_F(DemoFilesTest, AllPresentAndEmptyPassSilentlyAndReplaceAnOldResponseFile) {
    PutDemoFiles();
    WriteFile("QUENDRAL.BAK", "left from an earlier run");
    EXPECT_EQ(RunToEnd(CheckDemoFiles), -1) << ScriptTranscript();
    EXPECT_EQ(ScriptTranscript(), "");
    EXPECT_FALSE(FileExists("QUENDRAL.BAK"));
    EXPECT_EQ(IoResultCode(), 0);
}

TEST_F(DemoFilesTest, LowerCaseNamesAreFound) {
    PutDemoFiles({}, ".", true);
    EXPECT_EQ(RunToEnd(CheckDemoFiles), -1);
    EXPECT_EQ(ScriptTranscript(), "");
    EXPECT_FALSE(FileExists("QUENDRAL.BAK"));
}

TEST_F(DemoFilesTest, ACurrentDirectoryWithoutTheDemoNamesTheFirstFile) {
    ASSERT_EQ(mkdir("demo", 0755), 0);
    PutDemoFiles({}, "demo");
    EXPECT_EQ(RunToEnd(CheckDemoFiles), 0);
    EXPECT_EQ(ScriptTranscript(), MissingLine("QUENDRAL.EXE"));
}

struct MissingCase {
    const char* name;
    std::vector<std::string> missing;
    const char* directoryInstead;  // a directory under a demo file's name, or nullptr
    const char* reported;
    bool lowerCase = false;  // the files present carry lower-case names
};

const MissingCase MissingCases[] = {
    {"only_the_last", {"QUENDRAL.0AH"}, nullptr, "QUENDRAL.0AH"},
    {"two_missing_first_named", {"QUENDRAL.01H", "QUENDRAL.05H"}, nullptr, "QUENDRAL.01H"},
    {"none_at_all", DemoFileNames(), nullptr, "QUENDRAL.EXE"},
    {"directory_cannot_be_read", {"QUENDRAL.03H"}, "QUENDRAL.03H", "QUENDRAL.03H"},
    {"named_as_the_list_writes_it", {"QUENDRAL.0AH"}, nullptr, "QUENDRAL.0AH", true},
};

class MissingDemoFile : public DemoFilesTest, public ::testing::WithParamInterface<MissingCase> {};

// The directory is not writable either (a directory stands where the write
// test would create its file): the missing file is still what is reported.
TEST_P(MissingDemoFile, FirstInListOrderIsNamedWithTheCheckOff) {
    PutDemoFiles(GetParam().missing, ".", GetParam().lowerCase);
    if (GetParam().directoryInstead != nullptr) {
        ASSERT_EQ(mkdir(GetParam().directoryInstead, 0755), 0);
    }
    ASSERT_EQ(mkdir("QUENDRAL.BAK", 0755), 0);
    EXPECT_EQ(RunToEnd(CheckDemoFiles), 0);
    EXPECT_EQ(ScriptTranscript(), MissingLine(GetParam().reported));
    EXPECT_EQ(ScriptUncheckedOutput(), ScriptTranscript());
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingDemoFile, ::testing::ValuesIn(MissingCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlockedCase {
    const char* name;
    std::function<void()> block;  // puts something under the name "QUENDRAL.BAK"
    const char* linkTarget;       // where a link under that name points, or nullptr
    const char* targetBytes;      // what the target holds before and after; nullptr: it does not exist
};

// The create never follows a link: the file it points at stays as it is,
// and a missing one is not made.
const BlockedCase BlockedCases[] = {
    {"directory", [] { ASSERT_EQ(mkdir("QUENDRAL.BAK", 0755), 0); }, nullptr, nullptr},
    {"symbolic_link_to_a_file",
     [] {
         std::ofstream("victim") << "keep";
         ASSERT_EQ(symlink("victim", "QUENDRAL.BAK"), 0);
     },
     "victim", "keep"},
    {"dangling_symbolic_link", [] { ASSERT_EQ(symlink("nowhere", "QUENDRAL.BAK"), 0); }, "nowhere", nullptr},
};

class BlockedResponseFile : public DemoFilesTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedResponseFile, CreateFailsWithTheThreeLines) {
    PutDemoFiles();
    GetParam().block();
    EXPECT_EQ(RunToEnd(CheckDemoFiles), 0);
    EXPECT_EQ(ScriptTranscript(), NoWriteAccess);
    EXPECT_EQ(ScriptUncheckedOutput(), "");
    const BlockedCase& c = GetParam();
    if (c.linkTarget != nullptr) {
        ASSERT_EQ(FileExists(c.linkTarget), c.targetBytes != nullptr);
        if (c.targetBytes != nullptr) {
            EXPECT_EQ(ReadFile(c.linkTarget), c.targetBytes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockedResponseFile, ::testing::ValuesIn(BlockedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoFilesTest, RoomForPartOfTheDotsFailsInsideTheLoopAndLeavesThem) {
    PutDemoFiles();
    int code;
    {
        FileSizeLimit limit(300);
        code = RunToEnd(CheckDemoFiles);
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ScriptTranscript(), NoWriteAccess);
    EXPECT_EQ(ReadFile("QUENDRAL.BAK"), std::string(300, '.'));
}

// 765 bytes go out as five blocks of 128 during the writes and 125 at the
// close; with room for 700 only the close fails, which is not examined, and
// its status must not stay behind for the response file's first check.
TEST_F(DemoFilesTest, AFailedCloseIsNotExaminedAndLeavesNoStatusBehind) {
    PutDemoFiles();
    int code;
    {
        FileSizeLimit limit(700);
        code = RunToEnd(CheckDemoFiles);
    }
    EXPECT_EQ(code, -1);
    EXPECT_EQ(ScriptTranscript(), "");
    EXPECT_FALSE(FileExists("QUENDRAL.BAK"));
    EXPECT_EQ(IoResultCode(), 0);
}

// Media of their own: a tmpfs on the test directory.
class DemoFilesOnTmpfs : public DemoFilesTest {
protected:
    void TearDown() override {
        if (mounted_ && chdir("/") == 0) UnmountTmpfs(Directory());
        DemoFilesTest::TearDown();
    }
    std::string Mount(const char* options) {
        std::string reason = MountTmpfs(Directory(), options);
        mounted_ = reason.empty();
        if (mounted_ && chdir(Directory().c_str()) != 0) return "entering the tmpfs failed";
        return reason;
    }
    bool mounted_ = false;
};

TEST_F(DemoFilesOnTmpfs, ReadOnlyMediumRefusesTheCreate) {
    std::string reason = Mount("size=64k");
    if (!reason.empty()) SKIP_WITHOUT_PRIVILEGES("no private tmpfs on this machine (" + reason + ")");
    PutDemoFiles();
    reason = RemountReadOnly(Directory());
    if (!reason.empty()) SKIP_WITHOUT_PRIVILEGES("cannot make the tmpfs read-only (" + reason + ")");

    EXPECT_EQ(RunToEnd(CheckDemoFiles), 0);
    EXPECT_EQ(ScriptTranscript(), NoWriteAccess);
    EXPECT_FALSE(FileExists("QUENDRAL.BAK"));
}

TEST_F(DemoFilesOnTmpfs, FullMediumFailsInsideTheWritesAndLeavesTheFile) {
    std::string reason = Mount("size=4k");
    if (!reason.empty()) SKIP_WITHOUT_PRIVILEGES("no private tmpfs on this machine (" + reason + ")");
    PutDemoFiles();
    // Fill every block, so the create still succeeds but no write can.
    int filler = open("filler", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(filler, 0);
    char block[512] = {};
    while (write(filler, block, sizeof block) > 0) {
    }
    ASSERT_EQ(errno, ENOSPC);
    close(filler);

    EXPECT_EQ(RunToEnd(CheckDemoFiles), 0);
    EXPECT_EQ(ScriptTranscript(), NoWriteAccess);
    EXPECT_TRUE(FileExists("QUENDRAL.BAK"));
}
}  // namespace
