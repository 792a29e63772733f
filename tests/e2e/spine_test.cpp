// The launcher as a user meets it in a terminal: left with ESC or "Exit to
// DOS!!", ended by Ctrl-C, refused without a usable terminal, and the whole
// road to the player and back.
#include <gtest/gtest.h>

#include <algorithm>

#include "demo_directory.h"
#include "demo_files.h"
#include "e2e_common.h"
#include "screen_picture.h"

using namespace e2e;

namespace {}  // namespace

TEST(Spine, LeavingTheSetupEndsWithTheClosingLine) {
    const FileExpectation noResponseFile{"QUENDRAL.BAK", std::nullopt};
    Scenario esc;
    esc.name = "ESC on the first question";
    esc.waitFor = SoundCardTitle;
    esc.keys = "<Esc>";
    esc.screen = {ClosingLine};
    esc.files = {noResponseFile};
    esc.playerRuns = 0;

    Scenario larger = esc;
    larger.name = "ESC in a window larger than the field";
    larger.rows = 30;
    larger.columns = 100;

    Scenario exitEntry = esc;
    exitEntry.name = "Exit to DOS!! after the Gravis Ultrasound questions";
    exitEntry.keys = "<Enter><Enter><Enter><Down><Enter>";

    for (const Scenario& s : {esc, larger, exitEntry}) RunScenario(s, Launcher, Player);
}

TEST(Spine, CtrlCOnTheSetupScreenEndsWith255AndGivesTheTerminalBack) {
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    ASSERT_TRUE(term.Start(demo.LaunchLauncher()));
    ASSERT_TRUE(term.WaitFor(SoundCardTitle));
    ASSERT_TRUE(term.WaitQuiet());
    EXPECT_TRUE(term.AltScreen());
    term.Press(Key::CtrlC);
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.Exit().exited);
    EXPECT_EQ(term.Exit().code, 255);
    std::string difference = RowDifference({"^C"}, ScreenRows(term));
    EXPECT_TRUE(difference.empty()) << difference;
    EXPECT_TRUE(term.CheckTerminalRestored());
    EXPECT_EQ(demo.Names(), SortedDemoFiles());
    EXPECT_TRUE(demo.PlayerRuns().empty());
}

// Ctrl-Z hands the terminal back while the launcher is stopped; on resume
// the same screen is painted again and the keys go on working.
TEST(Spine, CtrlZSuspendsAndResumeRepaintsTheSetupScreen) {
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    ASSERT_TRUE(term.Start(demo.LaunchLauncher()));
    ASSERT_TRUE(term.WaitFor(SoundCardTitle));
    ASSERT_TRUE(term.WaitQuiet());
    const std::string setupScreen = term.FieldPicture();
    term.Press(Key::CtrlZ);
    ASSERT_TRUE(term.WaitUntil([](const TerminalSession& t) { return t.Stopped(); }, "the stop"));
    ASSERT_TRUE(term.WaitQuiet());
    EXPECT_FALSE(term.AltScreen());
    EXPECT_TRUE(term.CursorVisible());
    EXPECT_EQ(term.TerminalModeDifference(), "");
    term.Continue();
    ASSERT_TRUE(term.WaitUntil([](const TerminalSession& t) { return t.AltScreen(); }, "the setup screen again"));
    ASSERT_TRUE(term.WaitQuiet(200));
    std::string difference = PictureDifference(setupScreen, term.FieldPicture());
    EXPECT_EQ(difference, "pictures are equal");
    ASSERT_TRUE(term.Type("<Esc>"));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_TRUE(term.CheckTerminalRestored());
}

// Without a terminal it can use, the launcher says why in one line on
// standard error, ends with 1, and leaves the demo directory as it was.
TEST(Spine, NoUsableTerminalIsRefusedWithOneLine) {
    const std::string prefix = "QUENDRAL.EXE: needs an interactive terminal: ";
    struct Case {
        const char* name;
        bool stdoutToPipe;
        std::optional<std::string> term;
        std::string line;
    } cases[] = {
        {"standard output a pipe", true, "xterm", "standard output is not a terminal"},
        {"TERM unset", false, std::nullopt, "TERM is not set"},
        {"TERM empty", false, "", "TERM is not set"},
        {"TERM unknown", false, "no-such-terminal", "the terminal type \"no-such-terminal\" is not known"},
        {"TERM without cursor addressing", false, "dumb", "the terminal cannot move the cursor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, Player);
        Launch launch = demo.LaunchLauncher();
        launch.stdoutToPipe = c.stdoutToPipe;
        launch.stderrToPipe = true;
        launch.environment["TERM"] = c.term;
        TerminalSession term;
        ASSERT_TRUE(term.Start(launch));
        ASSERT_TRUE(term.WaitExit());
        EXPECT_TRUE(term.Exit().exited);
        EXPECT_EQ(term.Exit().code, 1);
        EXPECT_EQ(term.StandardError(), prefix + c.line + "\n");
        EXPECT_EQ(term.StandardOutput(), "");
        EXPECT_EQ(term.ScreenText(), "");
        EXPECT_TRUE(term.CheckTerminalRestored());
        EXPECT_EQ(demo.Names(), SortedDemoFiles());
    }
}

// The whole road with the Gravis Ultrasound: four questions, the player for
// the main part, the banner, the player for the ending, and a clean end.
TEST(Spine, TheWholeRoadRunsThePlayerTwice) {
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    ASSERT_TRUE(term.Start(demo.LaunchLauncher()));
    for (const char* title : {SoundCardTitle, "Select which IRQ you want to use",
                              "Select which port number you want to use", "Are you ready to see the demo, or not?"}) {
        ASSERT_TRUE(term.WaitFor(title));
        ASSERT_TRUE(term.Type("<Enter>"));
    }
    ASSERT_TRUE(term.WaitExit());
    // The banner between the runs is drawn, though on a terminal with an
    // alternate screen it gives way to the normal screen when the player starts.
    EXPECT_NE(term.RawOutput().find("-PELTRANOX v85-"), std::string::npos);
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_EQ(term.ScreenText(), "");
    EXPECT_TRUE(term.CheckTerminalRestored());
    EXPECT_EQ(demo.Names(), SortedDemoFiles());

    std::vector<FakePlayerRun> runs = demo.PlayerRuns();
    ASSERT_EQ(runs.size(), 2u);
    for (const FakePlayerRun& run : runs) {
        SCOPED_TRACE("run " + std::to_string(run.run));
        EXPECT_EQ(run.arguments, (std::vector<std::string>{"QUENDRAL.00H", "@QUENDRAL.BAK"}));
        EXPECT_EQ(run.directory, demo.Path());
        EXPECT_TRUE(run.response.has_value() && !run.response->empty());
        // The player gets the terminal in its normal modes.
        EXPECT_TRUE(run.stdinTerminal && run.canonical && run.echo);
    }
}

TEST(Spine, WithoutAnAlternateScreenTheClosingLineStaysOnTopWithThePromptUnderIt) {
    // The Linux console keeps the launcher's last screen after the end: the
    // closing line stands once, on the top line, and the cursor under it.
    DemoDirectory demo(Launcher, Player);
    Launch launch = demo.LaunchLauncher();
    launch.environment["TERM"] = "linux";
    TerminalSession term;
    ASSERT_TRUE(term.Start(launch));
    ASSERT_TRUE(term.WaitFor(SoundCardTitle));
    term.Press(Key::Escape);
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_EQ(term.RowText(0), ClosingLine);
    for (int row = 1; row < 25; ++row) EXPECT_EQ(term.RowText(row), "") << "row " << row;
    EXPECT_EQ(term.Cursor().row, 1);
    EXPECT_EQ(term.Cursor().column, 0);
    EXPECT_TRUE(term.CheckTerminalRestored());
}
