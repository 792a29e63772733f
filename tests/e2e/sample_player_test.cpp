// The sample demo directory's stand-in player: it shows what it was handed
// and gives the terminal back as it found it.
#include <gtest/gtest.h>

#include "demo_directory.h"

using namespace e2e;

TEST(SamplePlayer, ShowsItsArgumentAndResponseLinesAndReturnsOnAKey) {
    DemoDirectory demo(SAMPLE_PLAYER_PATH, SAMPLE_PLAYER_PATH);
    demo.Write("QUENDRAL.BAK", "Gravis Ultrasound\r\n220\r\n");
    Launch launch = demo.LaunchLauncher();
    launch.program = "./QUENDRAL.00H";
    launch.arguments = {"@QUENDRAL.BAK"};
    TerminalSession term;
    ASSERT_TRUE(term.Start(launch));
    ASSERT_TRUE(term.WaitFor("Press a key"));
    EXPECT_TRUE(term.Contains("Command line: @QUENDRAL.BAK"));
    EXPECT_TRUE(term.Contains("   1: Gravis Ultrasound"));
    EXPECT_TRUE(term.Contains("   2: 220"));
    term.Press(Key::Down);  // a key of several bytes is taken whole
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_TRUE(term.CheckTerminalRestored());
    EXPECT_EQ(term.TerminalModeDifference(), "");
}

TEST(SamplePlayer, CtrlCWhileWaitingGivesTheModesBack) {
    DemoDirectory demo(SAMPLE_PLAYER_PATH, SAMPLE_PLAYER_PATH);
    Launch launch = demo.LaunchLauncher();
    launch.program = "./QUENDRAL.00H";
    launch.arguments = {"@QUENDRAL.BAK"};
    TerminalSession term;
    ASSERT_TRUE(term.Start(launch));
    ASSERT_TRUE(term.WaitFor("Press a key"));
    EXPECT_TRUE(term.Contains("The response file QUENDRAL.BAK cannot be read."));
    term.Press(Key::CtrlC);
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.Exit().signaled);
    EXPECT_TRUE(term.CheckTerminalRestored());
}
