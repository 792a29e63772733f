// The launch as a user meets it in a terminal: the response files the
// player is handed for each card, a key left by the player skipping the
// ending, keys typed during the ending drained, and a response file that
// cannot be created.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "demo_directory.h"
#include "demo_files.h"
#include "e2e_common.h"
#include "private_medium.h"
#include "privileged_skip.h"
#include "setup_roads.h"

using namespace e2e;

namespace {

const char* const Banner = "-PELTRANOX v85-";
const char* const CreateError = "Error while creating QUENDRAL.BAK";

}  // namespace

// For each kind of card the whole road: the player runs twice in the demo
// directory with "@QUENDRAL.BAK", each time with the run's response file,
// and the launcher ends with 0, the response file gone, the terminal back.
TEST(Launch, TheWholeRoadHandsThePlayerEachRunsResponseFile) {
    struct Case {
        const char* name;
        Road road;
        const char* mainFile;
        const char* endingFile;
    } cases[] = {
        {"Gravis Ultrasound", UltrasoundRoad(), "ultrasound-main.bak", "ultrasound-ending.bak"},
        {"Stereo Soundblaster 16 ASP", StereoSoundblaster16Road(), "sb16-stereo-main.bak", "sb16-stereo-ending.bak"},
        {"No sound", NoSoundRoad(), "no-sound-main.bak", "no-sound-ending.bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        ASSERT_TRUE(term.Start(demo.LaunchLauncher()));
        ASSERT_TRUE(TakeRoad(term, c.road));
        ASSERT_TRUE(term.WaitExit());
        EXPECT_TRUE(term.Exit().exited);
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_EQ(term.ScreenText(), "");
        EXPECT_TRUE(term.CheckTerminalRestored());
        EXPECT_EQ(demo.Names(), SortedDemoFiles());  // "QUENDRAL.BAK" is gone

        std::vector<FakePlayerRun> runs = demo.PlayerRuns();
        ASSERT_EQ(runs.size(), 2u);
        const std::string expected[] = {ExpectedFile(c.mainFile), ExpectedFile(c.endingFile)};
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE("run " + std::to_string(i + 1));
            EXPECT_EQ(runs[i].arguments, (std::vector<std::string>{"QUENDRAL.00H", "@QUENDRAL.BAK"}));
            EXPECT_EQ(runs[i].directory, demo.Path());
            EXPECT_EQ(runs[i].response, expected[i]);
        }
    }
}

// While the ending plays, the banner stands alone on the top line of the
// screen, light grey on black, where the launcher left it for the player.
TEST(Launch, TheBannerStaysUpWhileTheEndingRuns) {
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    ASSERT_TRUE(StartAndReachRun(term, demo, 2));
    ASSERT_TRUE(term.WaitQuiet());
    std::string difference = RowDifference({Banner}, ScreenRows(term));
    EXPECT_TRUE(difference.empty()) << difference;
    for (int column = 0; column < 15; ++column) EXPECT_EQ(term.At(column, 0).attribute, 0x07) << "column " << column;
    term.Send("q");
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_TRUE(term.CheckTerminalRestored());
    EXPECT_EQ(demo.PlayerRuns().size(), 2u);
}

// A key the user pressed during the main part, left unread by the player,
// skips the banner and the ending; it is then drained, not left to the shell.
TEST(Launch, AKeyLeftByTheFirstRunSkipsTheEnding) {
    DemoDirectory demo(Launcher, Player);
    Launch launch = demo.LaunchLauncher();
    launch.environment["FAKE_PLAYER_LEAVE_KEY_1"] = "1";
    TerminalSession term;
    ASSERT_TRUE(term.Start(launch));
    const std::string tty = TerminalPath(term.Pid());
    ASSERT_TRUE(TakeRoad(term, UltrasoundRoad()));
    ASSERT_TRUE(term.WaitUntil(PlayerWaitsForAKey(demo, 1), "the first run waiting for a key"));
    term.Send("x");
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.Exit().exited);
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_EQ(term.RawOutput().find(Banner), std::string::npos);
    EXPECT_EQ(term.ScreenText(), "");
    EXPECT_TRUE(term.CheckTerminalRestored());
    EXPECT_EQ(demo.Names(), SortedDemoFiles());
    std::vector<FakePlayerRun> runs = demo.PlayerRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].response, ExpectedFile("ultrasound-main.bak"));
    EXPECT_EQ(UnreadInput(tty), "");
}

// Keys typed while the ending plays, a whole command line among them, are
// taken by the launcher before it ends: nothing is left for the shell.
TEST(Launch, KeysTypedDuringTheEndingNeverReachTheShell) {
    DemoDirectory demo(Launcher, Player);
    Launch launch = demo.LaunchLauncher();
    launch.environment["FAKE_PLAYER_LEAVE_KEY_2"] = "1";
    TerminalSession term;
    ASSERT_TRUE(term.Start(launch));
    const std::string tty = TerminalPath(term.Pid());
    ASSERT_TRUE(TakeRoad(term, UltrasoundRoad()));
    ASSERT_TRUE(term.WaitUntil(PlayerWaitsForAKey(demo, 2), "the ending waiting for a key"));
    term.Send("ls\r");
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.Exit().exited);
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_TRUE(term.CheckTerminalRestored());
    EXPECT_EQ(demo.Names(), SortedDemoFiles());
    EXPECT_EQ(demo.PlayerRuns().size(), 2u);
    EXPECT_EQ(UnreadInput(tty), "");
}

// A response file that cannot be created ends the launcher with the error
// line, on the screen and again on the normal screen after it, exit code 0,
// no further player run, and the terminal given back.
TEST(Launch, AResponseFileThatCannotBeCreatedEndsWithTheError) {
    enum class Left { Nothing, EmptyFile, Directory };  // "QUENDRAL.BAK" afterwards
    struct Case {
        const char* name;
        Medium medium;  // made so once the setup screen shows: the start-up checks have passed
        EnvironmentChanges environment;
        std::vector<std::string> screen;  // the last screen before the terminal is given back
        size_t playerRuns;
        Left left;
    } cases[] = {
        {"a directory of that name made by the first run",
         Medium::Own,
         {{"FAKE_PLAYER_BAK_DIR_1", "1"}},
         {Banner, CreateError},
         1,
         Left::Directory},
        {"the medium made read-only", Medium::ReadOnly, {}, {CreateError}, 0, Left::Nothing},
        // The create works, the writes do not: what reached the medium stays.
        {"the medium full", Medium::Full, {}, {CreateError}, 0, Left::EmptyFile},
    };
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, Player);
        std::optional<PrivateMedium> medium;
        if (!PrepareMedium(c.medium, demo.Path(), c.name, medium, skipped)) continue;
        Launch launch = demo.LaunchLauncher();
        for (const auto& [name, value] : c.environment) launch.environment[name] = value;
        TerminalSession term;
        ASSERT_TRUE(term.Start(launch));
        ASSERT_TRUE(term.WaitFor(SoundCardTitle));
        if (c.medium == Medium::ReadOnly) {
            ASSERT_EQ(medium->MakeReadOnly(), "");
        }
        if (c.medium == Medium::Full) {
            ASSERT_EQ(medium->Fill(), "");
        }
        ASSERT_TRUE(TakeRoad(term, UltrasoundRoad()));
        ASSERT_TRUE(term.WaitExit());
        EXPECT_TRUE(term.Exit().exited);
        EXPECT_EQ(term.Exit().code, 0);
        std::string difference = RowDifference(c.screen, RowsBeforeLeavingAltScreen(term));
        EXPECT_TRUE(difference.empty()) << "before the terminal was given back:\n" << difference;
        difference = RowDifference(c.screen, ScreenRows(term));
        EXPECT_TRUE(difference.empty()) << "after the end:\n" << difference;
        EXPECT_TRUE(term.CheckTerminalRestored());
        EXPECT_EQ(demo.PlayerRuns().size(), c.playerRuns);
        if (c.left == Left::Nothing) {
            EXPECT_FALSE(demo.Exists("QUENDRAL.BAK"));
        }
        if (c.left == Left::EmptyFile) {
            EXPECT_EQ(demo.Read("QUENDRAL.BAK"), "");
        }
        if (c.left == Left::Directory) {
            EXPECT_TRUE(std::filesystem::is_directory(demo.Path() + "/QUENDRAL.BAK"));
        }
    }
    if (!skipped.empty()) SKIP_WITHOUT_PRIVILEGES(skipped);
}

// A player file that is there but cannot be started is not noticed: the
// ending is attempted all the same, then the clean-up, and the launcher ends
// with 0 without a word.
TEST(Launch, APlayerThatCannotBeStartedIsNotNoticed) {
    DemoDirectory demo(Launcher, Player);
    const std::string player = demo.Path() + "/QUENDRAL.00H";
    std::filesystem::remove(player);
    std::ofstream(player) << "not a program\n";
    std::filesystem::permissions(player, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    TerminalSession term;
    // Executed as it is, not handed to DOSBox.
    ASSERT_TRUE(StartAndRunToTheEnd(term, demo, {{"QUENDRAL_DOSBOX_OFF", "1"}}));
    EXPECT_TRUE(term.Exit().exited);
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_NE(term.RawOutput().find(Banner), std::string::npos);  // the second run was attempted
    EXPECT_EQ(term.ScreenText(), "");
    EXPECT_TRUE(term.CheckTerminalRestored());
    EXPECT_EQ(demo.Names(), SortedDemoFiles());  // "QUENDRAL.BAK" is gone
}

// Killed while the player runs on its screen, the launcher still takes that
// screen away, so the user's own screen is back whatever the player does next.
TEST(Launch, AKillDuringAPlayerRunLeavesTheLaunchersScreen) {
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    ASSERT_TRUE(StartAndReachRun(term, demo, 1));
    EXPECT_TRUE(term.AltScreen());
    term.Signal(SIGTERM);
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.Exit().signaled);
    EXPECT_EQ(term.Exit().signal, SIGTERM);
    EXPECT_FALSE(term.AltScreen());
}
