// The terminal platform in a real pseudo-terminal, through the driver
// program: keys, colours, window size, Ctrl-C and other signals, child
// programs, console lines before the screen, and refusing to run without a
// terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "demo_directory.h"
#include "file_bytes.h"
#include "screen_picture.h"
#include "terminal_session.h"

using namespace e2e;

namespace {

// Builds a launch of the driver with TERM set to the given type; callers that need TERM absent
// pass an empty string and then erase the entry.
Launch Driver(std::vector<std::string> arguments, const std::string& term = "xterm") {
    Launch launch;
    launch.program = TERMINAL_DRIVER_PATH;
    launch.arguments = std::move(arguments);
    launch.environment["TERM"] = term;
    return launch;
}

// Starts the driver's menu and waits until the box and its highlight are up.
void StartMenu(TerminalSession& term, Launch launch) {
    ASSERT_TRUE(term.Start(launch));
    // The first entry's text is written by the box drawing, and the highlight follows it; waiting
    // for quiet output makes sure that highlight has arrived before anything is checked.
    ASSERT_TRUE(term.WaitFor("First entry of the list"));
    ASSERT_TRUE(term.WaitQuiet());
}

// On every terminal type, whatever its description holds: the cursor and
// page keys in both forms, the keypad in application mode, and ESC chords.
TEST(TerminalKeys, EveryFormBecomesPcKeyBytes) {
    // One key sequence sent to the driver's keys mode, and what it logs. "0 72" is a zero byte
    // followed by 72, the same two reads the driver's menu uses to tell Up (72) and Down (80) from
    // ordinary keys.
    struct Step {
        std::string bytes;
        std::string logged;      // the key bytes read, one per line
        bool described = false;  // a key only the terminal's description decodes (xterm's here)
    } steps[] = {
        {"\x1b[A", "0 72"},
        {"\x1bOA", "0 72"},
        {"\x1b[B", "0 80"},
        {"\x1bOB", "0 80"},
        {"\x1b[5~", "0 73"},
        {"\x1b[6~", "0 81"},
        {"\x1bOH", "0 71"},
        {"\x1bOF", "0 79"},
        {"\x1b[D", "0 75"},
        {"\x1b[C", "0 77"},
        {"\x1b[2~", "0 82"},
        {"\x1b[3~", "0 83"},
        {"\x1bOP", "0 59", true},
        {"\x1b[21~", "0 68", true},
        {"\r", "13"},
        {"\n", "13"},
        {"\x7f", "8"},
        {"\b", "8"},
        {"HPI", "72 80 73"},
        // The keypad in application mode: ENTER, and the digits as the keys printed on them.
        {"\x1bOM", "13"},
        {"\x1bOx", "0 72"},
        {"\x1bOr", "0 80"},
        {"\x1bOt", "0 75"},
        {"\x1bOv", "0 77"},
        {"\x1bOw", "0 71"},
        {"\x1bOq", "0 79"},
        {"\x1bOy", "0 73"},
        {"\x1bOs", "0 81"},
        // An Alt chord, with a character the locale decodes or not, and
        // sequences no terminal description knows are read whole and ignored.
        {"\x1bx", ""},
        {"\x1b\xc3\xa9", ""},
        {"\x1b\xff", ""},
        {"\x1b[99~", ""},
        {"\x1b[1;9Z", ""},
        {"a", "97"},
        // Characters of the locale; bytes it cannot decode are dropped, and
        // never the key after them.
        {"\xc3\xa4", "132"},
        {"\xff", ""},
        {std::string("\xff") + "a", "97"},
        {"\xc3\x28", "40"},
        {"\xff\x1b[B", "0 80"},
    };
    // Every terminal type gets its own log, named with the process id and the type, so runs of the
    // loop or of parallel test processes never share a file.
    for (const char* type : {"xterm", "screen", "tmux-256color", "linux"}) {
        SCOPED_TRACE(type);
        std::string log = testing::TempDir() + "terminal_keys." + std::to_string(getpid()) + "." + type + ".log";
        TerminalSession term;
        ASSERT_TRUE(term.Start(Driver({"keys", log}, type)));
        // Lets the setup screen finish drawing before the first key bytes arrive.
        ASSERT_TRUE(term.WaitQuiet(200));
        std::string expected;
        for (const Step& step : steps) {
            // Keys that only xterm's description decodes are neither sent nor expected on the
            // other types.
            if (step.described && std::string(type) != "xterm") continue;
            // Each step's bytes are sent alone and followed by a pause, so they are read as one
            // unit and not joined to the next step. Steps with nothing logged add nothing to the
            // expected text.
            term.Send(step.bytes);
            term.Pause(80);
            if (!step.logged.empty()) expected += step.logged + " ";
        }
        // A bare ESC must still come through as 27 even though ESC also starts sequences; the 'q'
        // after it ends the driver with exit code 0.
        ASSERT_TRUE(term.Type("<Esc>q"));
        expected += "27 113 ";
        ASSERT_TRUE(term.WaitExit());
        EXPECT_EQ(term.Exit().code, 0);
        // The driver writes each byte as a decimal followed by a newline. Turning the newlines
        // into spaces gives "0 72 0 72 ... 27 113 ", which matches the expected text with its
        // trailing space.
        std::string logged = ReadFileBytes(log);
        for (char& c : logged)
            if (c == '\n') c = ' ';
        EXPECT_EQ(logged, expected);
        EXPECT_TRUE(term.CheckTerminalRestored());
        std::remove(log.c_str());
    }
}

TEST(TerminalScreen, ColoursOnSixteenEightAndNoColours) {
    struct Case {
        const char* term;
        const char* noColor;
        bool colour;
        bool altScreen;  // vt100 has neither an alternate screen nor a way to hide the cursor
    } cases[] = {
        {"xterm-256color", nullptr, true, true},
        {"xterm", nullptr, true, true},
        {"xterm", "1", false, true},
        {"vt100", nullptr, false, false},
    };
    // Cases: full and 16-colour xterm, xterm with NO_COLOR, and vt100, which has no colour.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + (c.noColor ? " NO_COLOR" : ""));
        Launch launch = Driver({"menu"}, c.term);
        if (c.noColor) launch.environment["NO_COLOR"] = c.noColor;
        TerminalSession term;
        StartMenu(term, launch);
        EXPECT_EQ(term.AltScreen(), c.altScreen);
        // The cursor stays visible exactly where the terminal can neither switch screens nor hide
        // it.
        EXPECT_EQ(term.CursorVisible(), !c.altScreen);
        // The driver puts the cursor at column 23 of row 10 + current, and current starts at 0.
        EXPECT_EQ(term.Cursor().column, 23);  // on the highlighted row, for screen readers
        EXPECT_EQ(term.Cursor().row, 10);
        // DrawBox writes CP437 218 and 217 at the frame corners; the terminal must show them as
        // the Unicode box corners. With five entries the bottom row is 10 + 5 = 15.
        EXPECT_EQ(term.At(20, 9).character, U'\u250C');
        EXPECT_EQ(term.At(58, 15).character, U'\u2518');
        // DrawEntry pads each entry with two leading spaces, so column 21, just inside the frame,
        // is blank.
        EXPECT_EQ(term.At(21, 11).character, U' ');
        if (c.colour) {
            // The pattern text is 23 characters long, so its second copy starts at cell 80 + 23,
            // which is column 23 of row 1. The attribute steps from 0x19 to 0x1A there.
            EXPECT_EQ(term.At(0, 1).attribute, 0x19);    // pattern, light blue on blue
            EXPECT_EQ(term.At(23, 1).attribute, 0x1A);   // next copy, light green
            EXPECT_EQ(term.At(15, 0).attribute, 0x2A);   // title bar
            EXPECT_EQ(term.At(20, 9).attribute, 0x0F);   // frame
            EXPECT_EQ(term.At(23, 10).attribute, 0x70);  // highlight
            EXPECT_EQ(term.At(23, 11).attribute, 0x0F);  // plain entry
            EXPECT_FALSE(term.At(0, 1).defaultBackground);
        } else {
            // Without colour, the title bar and the highlight become reverse video and a plain
            // entry's bright white becomes bold. The backdrop keeps the terminal's default
            // background.
            EXPECT_TRUE(term.At(15, 0).reverse);
            EXPECT_TRUE(term.At(23, 10).reverse);
            EXPECT_FALSE(term.At(23, 11).reverse);
            EXPECT_TRUE(term.At(23, 11).bold);
            EXPECT_FALSE(term.At(0, 1).reverse);
            EXPECT_TRUE(term.At(0, 1).defaultBackground);
        }
        // Down redraws the old row as 0x0F, highlights row 11 and moves the cursor along with it.
        ASSERT_TRUE(term.Type("<Down>"));
        EXPECT_NE(term.At(23, 10).attribute, 0x70);
        EXPECT_EQ(term.At(23, 11).attribute, 0x70);
        EXPECT_EQ(term.Cursor().row, 11);
        // ESC makes the driver set the mode again, write its closing line and exit with code 0.
        ASSERT_TRUE(term.Type("<Esc>"));
        ASSERT_TRUE(term.WaitExit());
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_TRUE(term.CheckTerminalRestored());
        // The closing line stays for the shell prompt.
        EXPECT_TRUE(term.Contains("Thanks for looking at our setup screen ;)")) << term.Dump();
    }
}

TEST(TerminalScreen, SmallWindowShowsNoticeThenTheFieldAgain) {
    TerminalSession term;
    StartMenu(term, Driver({"menu"}));
    std::string before = term.FieldPicture();
    // Resize takes rows first; one row short of 24 brings up the notice instead of the field.
    term.Resize(23, 80);
    const std::string notice = "Needs 80x24, window is 80x23: enlarge it (ESC leaves)";
    ASSERT_TRUE(term.WaitFor(notice));
    // The notice is 53 characters long, so it starts after (80 - 53) / 2 = 13 spaces on the middle
    // row.
    EXPECT_EQ(term.RowText(11), std::string((80 - notice.size()) / 2, ' ') + notice);
    // In a larger window the field is placed again; with 100 columns its left edge is (100 - 80) /
    // 2 = 10, and the cursor column checked below is shifted by that much.
    term.Resize(30, 100);
    ASSERT_TRUE(term.WaitFor("First entry of the list"));
    ASSERT_TRUE(term.WaitQuiet());
    // FieldPicture compares the field alone, wherever it sits in the window.
    EXPECT_TRUE(term.FieldPicture() == before) << PictureDifference(before, term.FieldPicture());
    EXPECT_EQ(term.At(0, 0).attribute, 0x07);  // black around the field
    EXPECT_EQ(term.Cursor().column, 10 + 23);
    // Keys typed while the window is too small are read and dropped.
    term.Resize(20, 60);
    // The notice reports the current size, so its text shows that the small window was seen.
    ASSERT_TRUE(term.WaitFor("window is 60x20"));
    ASSERT_TRUE(term.Type("<Down>"));
    term.Resize(25, 80);
    ASSERT_TRUE(term.WaitFor("First entry of the list"));
    ASSERT_TRUE(term.WaitQuiet());
    // The Down typed while the notice was up did not move the highlight; it is still on the first
    // entry.
    EXPECT_EQ(term.At(23, 10).attribute, 0x70);
    EXPECT_EQ(term.At(23, 11).attribute, 0x0F);
    ASSERT_TRUE(term.Type("<Esc>"));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.CheckTerminalRestored());
}

TEST(TerminalSignals, CtrlCOnTheScreenEndsWith255) {
    TerminalSession term;
    StartMenu(term, Driver({"menu"}));
    // Ctrl-C ends the program as a normal exit with code 255, not by the signal, and "^C" is left
    // on the restored screen.
    term.Press(Key::CtrlC);
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.Exit().exited);
    EXPECT_EQ(term.Exit().code, 255);
    EXPECT_TRUE(term.CheckTerminalRestored());
    EXPECT_EQ(term.RowText(0), "^C");
}

TEST(TerminalSignals, CtrlCAtALinePromptShowsOneCaretC) {
    TerminalSession term;
    ASSERT_TRUE(term.Start(Driver({"lines"})));
    ASSERT_TRUE(term.WaitFor("Confirm by pressing ENTER:"));
    // The half-typed "ab" stays echoed, "^C" is added once on the same line, and no extra line
    // follows it.
    term.Send("ab");
    term.Pause(50);
    term.Press(Key::CtrlC);
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 255);
    EXPECT_EQ(term.RowText(1), "Confirm by pressing ENTER: ab^C");
    EXPECT_EQ(term.RowText(2), "");
    EXPECT_TRUE(term.CheckTerminalRestored());
}

TEST(TerminalSignals, FatalSignalsGiveTheTerminalBack) {
    // For each of these signals the process must still die by that same signal, after the terminal
    // has been given back.
    for (int number : {SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(number);
        TerminalSession term;
        StartMenu(term, Driver({"menu"}));
        term.Signal(number);
        ASSERT_TRUE(term.WaitExit());
        EXPECT_TRUE(term.Exit().signaled);
        EXPECT_EQ(term.Exit().signal, number);
        EXPECT_TRUE(term.CheckTerminalRestored());
    }
}

TEST(TerminalSignals, CtrlZStopsWithTheTerminalBackAndResumeRepaints) {
    TerminalSession term;
    StartMenu(term, Driver({"menu"}));
    std::string before = term.FieldPicture();
    term.Press(Key::CtrlZ);
    // While stopped the terminal must already be restored; after Continue, the return of the
    // alternate screen shows the repaint has begun, and the picture must equal the one from before
    // the stop.
    ASSERT_TRUE(term.WaitUntil([](const TerminalSession& t) { return t.Stopped(); }, "the stop"));
    term.Pause(100);
    EXPECT_TRUE(term.CheckTerminalRestored());
    term.Continue();
    ASSERT_TRUE(term.WaitUntil([](const TerminalSession& t) { return t.AltScreen(); }, "the repaint"));
    ASSERT_TRUE(term.WaitQuiet());
    EXPECT_TRUE(term.FieldPicture() == before) << PictureDifference(before, term.FieldPicture());
    ASSERT_TRUE(term.Type("<Esc>"));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
}

TEST(TerminalChild, PlayerGetsTheTerminalAndTypedKeysAreKept) {
    // The working directory holds the driver and a fake player that logs each run to the file
    // named in the environment.
    DemoDirectory demo(TERMINAL_DRIVER_PATH, FAKE_PLAYER_PATH);
    Launch launch = Driver({"menu", "quendral.00h"});
    launch.directory = demo.Path();
    launch.environment["FAKE_PLAYER_LOG"] = demo.PlayerLog();
    launch.environment["FAKE_PLAYER_PRINT"] = "player running";
    // The player keeps running long enough for the 'x' to be typed while it runs.
    launch.environment["FAKE_PLAYER_WAIT_MS"] = "300";
    TerminalSession term;
    StartMenu(term, launch);
    ASSERT_TRUE(term.Type("<Enter>"));
    ASSERT_TRUE(term.WaitFor("player running"));
    EXPECT_TRUE(term.AltScreen());  // the player runs on the screen the launcher left
    EXPECT_TRUE(term.CursorVisible());
    // After RunProgram the driver finds this key waiting, so it skips the banner, drains the
    // waiting keys and exits.
    term.Send("x");  // typed while the player runs, left for the launcher
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_EQ(term.RawOutput().find("PELTRANOX"), std::string::npos);  // the waiting key skipped the banner
    EXPECT_TRUE(term.CheckTerminalRestored());
    std::vector<FakePlayerRun> runs = demo.PlayerRuns();
    ASSERT_EQ(runs.size(), 1u);
    // The player must receive the program name in upper case, followed by the tail.
    EXPECT_EQ(runs[0].arguments, (std::vector<std::string>{"QUENDRAL.00H", "@QUENDRAL.BAK"}));
    // The child gets the terminal back in canonical mode with echo, not in the state the screen
    // used.
    EXPECT_TRUE(runs[0].stdinTerminal);
    EXPECT_TRUE(runs[0].canonical);
    EXPECT_TRUE(runs[0].echo);
}

TEST(TerminalChild, WithoutAWaitingKeyTheScreenComesBack) {
    DemoDirectory demo(TERMINAL_DRIVER_PATH, FAKE_PLAYER_PATH);
    Launch launch = Driver({"menu", "QUENDRAL.00H"});
    launch.directory = demo.Path();
    launch.environment["FAKE_PLAYER_LOG"] = demo.PlayerLog();
    TerminalSession term;
    StartMenu(term, launch);
    ASSERT_TRUE(term.Type("<Enter>"));
    // No key is waiting, so the driver sets the mode, hides the cursor, writes the banner on row 0
    // and pauses before exiting.
    ASSERT_TRUE(term.WaitFor("-PELTRANOX v85-"));
    EXPECT_TRUE(term.AltScreen());
    EXPECT_FALSE(term.CursorVisible());
    EXPECT_EQ(term.RowText(0), "-PELTRANOX v85-");
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_TRUE(term.CheckTerminalRestored());
    // The last screen was cleared by the mode set, so nothing is printed again.
    EXPECT_FALSE(term.Contains("PELTRANOX"));
}

TEST(TerminalConsole, LinesBeforeTheScreenThenTheScreen) {
    TerminalSession term;
    ASSERT_TRUE(term.Start(Driver({"lines"})));
    ASSERT_TRUE(term.WaitFor("Confirm by pressing ENTER:"));
    // The console lines come before any screen mode, so they appear on the normal screen.
    EXPECT_FALSE(term.AltScreen());
    EXPECT_EQ(term.RowText(0), "Happy birthday!");
    ASSERT_TRUE(term.Type("abc<Enter>"));
    ASSERT_TRUE(term.WaitFor("On the screen now; press a key."));
    EXPECT_TRUE(term.AltScreen());
    EXPECT_EQ(term.RowText(0), "On the screen now; press a key.");
    EXPECT_EQ(term.Cursor().row, 1);
    EXPECT_TRUE(term.CursorVisible());
    ASSERT_TRUE(term.Type("k"));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_TRUE(term.CheckTerminalRestored());
    // After exit the normal screen shows the console lines, followed by the line that was written
    // on the alternate screen.
    EXPECT_EQ(term.RowText(1), "Confirm by pressing ENTER: abc");
    EXPECT_EQ(term.RowText(2), "Line read.");
    EXPECT_EQ(term.RowText(3), "On the screen now; press a key.");
}

TEST(TerminalConsole, WithoutATerminalTheScreenIsRefused) {
    struct Case {
        const char* what;
        const char* term;
        bool stdoutToPipe;
        const char* reason;
    } cases[] = {
        {"output piped", "xterm", true, "standard output is not a terminal"},
        {"TERM unset", nullptr, false, "TERM is not set"},
        {"TERM unknown", "no-such-terminal", false, "the terminal type \"no-such-terminal\" is not known"},
        {"TERM dumb", "dumb", false, "the terminal cannot move the cursor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases without TERM pass an empty type; the entry is removed from the environment just
        // below.
        Launch launch = Driver({"lines"}, c.term ? c.term : "");
        if (!c.term) launch.environment["TERM"] = std::nullopt;
        launch.stdoutToPipe = c.stdoutToPipe;
        launch.stderrToPipe = true;
        TerminalSession term;
        ASSERT_TRUE(term.Start(launch));
        // When output is a terminal, the console lines still appear. The "\r" answers the line
        // read, and the refusal comes at the screen mode set, with exit code 1 and the reason on
        // standard error.
        if (!c.stdoutToPipe) {
            ASSERT_TRUE(term.WaitFor("Confirm by pressing ENTER:"));
        }
        term.Pause(100);
        term.Send("\r");
        ASSERT_TRUE(term.WaitExit());
        EXPECT_EQ(term.Exit().code, 1);
        EXPECT_EQ(term.StandardError(), std::string("QUENDRAL.EXE: needs an interactive terminal: ") + c.reason + "\n");
        EXPECT_TRUE(term.CheckTerminalRestored());
        if (c.stdoutToPipe) {  // the lines before the screen, plain
            // Piped output gets the console lines as plain text, and a line end follows the
            // prompt.
            EXPECT_EQ(term.StandardOutput(), "Happy birthday!\nConfirm by pressing ENTER: \nLine read.\n");
        }
    }
}

TEST(TerminalConsole, FailingConsoleWriteIsARuntimeError) {
    Launch launch;
    launch.program = "sh";
    // Writes to /dev/full fail with "no space", so the driver's first console line cannot be
    // written.
    launch.arguments = {"-c", std::string("exec '") + TERMINAL_DRIVER_PATH + "' lines >/dev/full"};
    launch.stderrToPipe = true;
    TerminalSession term;
    ASSERT_TRUE(term.Start(launch));
    ASSERT_TRUE(term.WaitExit());
    // A failing console write ends the program with runtime error 101, and the exit code carries
    // that same number.
    EXPECT_EQ(term.Exit().code, 101);
    std::string error = term.StandardError();
    EXPECT_EQ(error.substr(0, 21), "Runtime error 101 at ") << error;
    EXPECT_EQ(error.size(), 21u + 10u + 1u) << error;  // "XXXX:XXXX." and a line end
}

}  // namespace
