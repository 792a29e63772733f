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
    EXPECT_TRUE(term.Contains("Command tail: \"@QUENDRAL.BAK\""));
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

#ifdef SAMPLE_DEMO_DIR
// The sample demo directory as the build leaves it: the launcher finds its
// twelve files, and the stand-in player shows each run's response file.
// The player takes one key, an arrow's whole sequence included: a second
// key typed at the first run's prompt is left waiting, and the launcher
// then skips the second run.
TEST(SampleDemo, RunsFromSetupToTheEndAndASecondKeySkipsTheSecondRun) {
    struct Case {
        const char* keys;  // typed at once at the first run's prompt
        size_t runs;
    } cases[] = {{"x", 2}, {"\x1b[B", 2}, {"xy", 1}, {"\x1b[Bx", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.keys)));
        Launch launch;
        launch.program = "./QUENDRAL.EXE";
        launch.directory = SAMPLE_DEMO_DIR;
        launch.environment["TZ"] = PlainDayZone();
        TerminalSession term;
        ASSERT_TRUE(term.Start(launch));
        for (const char* title : {"Select what sound card", "Select which IRQ", "Select which port number",
                                  "Are you ready to see the demo"}) {
            ASSERT_TRUE(term.WaitFor(title));
            ASSERT_TRUE(term.Type("<Enter>"));
        }
        // Each run's lines stay on the normal screen, so the runs are told apart by what has been written.
        auto prompts = [](const TerminalSession& t) {
            size_t count = 0;
            for (size_t at = t.RawOutput().find("Press a key"); at != std::string::npos;
                 at = t.RawOutput().find("Press a key", at + 1))
                ++count;
            return count;
        };
        for (size_t run = 1; run <= c.runs; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            ASSERT_TRUE(
                term.WaitUntil([&](const TerminalSession& t) { return prompts(t) == run; }, "the player's prompt"));
            EXPECT_TRUE(term.Contains("Command tail: \"@QUENDRAL.BAK\""));
            EXPECT_TRUE(term.Contains("Response file QUENDRAL.BAK:"));
            term.Send(run == 1 ? c.keys : "x");
        }
        ASSERT_TRUE(term.WaitExit());
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_EQ(prompts(term), c.runs);
        EXPECT_TRUE(term.CheckTerminalRestored());
    }
}
#endif
