// A FIFO under the response file's name, "QUENDRAL.BAK", never hangs the
// launcher: with or without a process reading it, the write test gives its
// usual three lines, and a FIFO made between the runs gives the response
// file's error. (A directory of that name is covered by the start-up and
// launch tests.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "demo_directory.h"
#include "e2e_common.h"
#include "setup_roads.h"

using namespace e2e;

namespace {

bool IsFifo(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace

// At the start: the no-write-access lines, exit code 0, no setup screen;
// the FIFO is left as it was.
TEST(SpecialFiles, AFifoNamedLikeTheResponseFileFailsTheWriteTest) {
    for (bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "a process reads the FIFO" : "nobody reads the FIFO");
        DemoDirectory demo(Launcher, Player);
        const std::string fifo = demo.Path() + "/QUENDRAL.BAK";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        int readEnd = reader ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        if (reader) {
            ASSERT_GE(readEnd, 0);
        }
        TerminalSession term;
        ASSERT_TRUE(term.Start(demo.LaunchLauncher()));
        ASSERT_TRUE(term.WaitExit());
        if (readEnd >= 0) close(readEnd);
        EXPECT_TRUE(term.Exit().exited);
        EXPECT_EQ(term.Exit().code, 0);
        std::string difference = RowDifference(
            {
                "This demo needs to create a temporary short file called QUENDRAL.BAK, so the",
                "device you run the demo from must be writable for you, and must have a little",
                "free space.",
            },
            ScreenRows(term));
        EXPECT_TRUE(difference.empty()) << difference;
        EXPECT_FALSE(term.AltScreen());
        EXPECT_TRUE(term.CheckTerminalRestored());
        EXPECT_TRUE(demo.PlayerRuns().empty());
        EXPECT_TRUE(IsFifo(fifo));
    }
}

// Made by the main part's player: the banner, then the response file's
// error under it; exit code 0 and no second run.
TEST(SpecialFiles, AFifoMadeBetweenTheRunsGivesTheResponseFileError) {
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    ASSERT_TRUE(StartAndRunToTheEnd(term, demo, {{"FAKE_PLAYER_BAK_FIFO_1", "1"}}));
    EXPECT_TRUE(term.Exit().exited);
    EXPECT_EQ(term.Exit().code, 0);
    std::string difference = RowDifference({"-PELTRANOX v85-", "Error while creating QUENDRAL.BAK"}, ScreenRows(term));
    EXPECT_TRUE(difference.empty()) << difference;
    EXPECT_TRUE(term.CheckTerminalRestored());
    EXPECT_EQ(demo.PlayerRuns().size(), 1u);
    EXPECT_TRUE(IsFifo(demo.Path() + "/QUENDRAL.BAK"));
}
