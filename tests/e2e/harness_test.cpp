// The harness itself, against ordinary programs: the shell, stty and a small
// curses program.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include "terminal_session.h"

using namespace e2e;

namespace {

// Runs `script` with sh -c, in the session's own terminal.
Launch Shell(const std::string& script) {
    Launch launch;
    launch.program = "sh";
    launch.arguments = {"-c", script};
    return launch;
}

// The curses probe, with TERM chosen so that terminfo picks 8 or 16 colours.
Launch Probe(const std::string& term) {
    Launch launch;
    launch.program = CURSES_PROBE_PATH;
    launch.environment["TERM"] = term;
    return launch;
}

}  // namespace

TEST(KeyNotation, NamesBecomeTheBytesATerminalSends) {
    struct Case {
        const char* notation;
        KeyForm form;
        std::vector<std::string> bytes;
    } cases[] = {
        {"<Up><Down>", KeyForm::Csi, {"\x1b[A", "\x1b[B"}},
        {"<Up><Down>", KeyForm::Ss3, {"\x1bOA", "\x1bOB"}},
        {"<PgUp><Enter><Esc>", KeyForm::Ss3, {"\x1b[5~", "\r", "\x1b"}},
        {"a<lt>b", KeyForm::Csi, {"a", "<", "b"}},
        {"<C-c><C-z><F1><F10>", KeyForm::Csi, {"\x03", "\x1a", "\x1bOP", "\x1b[21~"}},
    };
    for (const Case& c : cases) {
        std::string error;
        // With KeyForm::Ss3 only the cursor keys change; PgUp stays CSI 5 ~.
        auto steps = ParseKeys(c.notation, c.form, &error);
        ASSERT_TRUE(steps) << c.notation << ": " << error;
        std::vector<std::string> bytes;
        for (const KeyStep& s : *steps) bytes.push_back(s.bytes);
        EXPECT_EQ(bytes, c.bytes) << c.notation;
    }
    // Esc is flagged as a lone escape, and <wait:30> becomes a step that only pauses.
    auto steps = ParseKeys("<Esc><wait:30>", KeyForm::Csi, nullptr);
    ASSERT_TRUE(steps);
    EXPECT_TRUE((*steps)[0].loneEscape);
    EXPECT_EQ((*steps)[1].pauseMs, 30);
    std::string error;
    EXPECT_FALSE(ParseKeys("<Nope>", KeyForm::Csi, &error));
    EXPECT_EQ(error, "unknown key <Nope>");
    // The "<" at position 0 has no ">" after it.
    EXPECT_FALSE(ParseKeys("<Up", KeyForm::Csi, &error));
}

TEST(Harness, CellsCarryPcColoursAndTheExitCode) {
    TerminalSession term;
    ASSERT_TRUE(
        term.Start(Shell("printf '\\033[31mR\\033[0m\\033[1;32mG\\033[0m\\033[7mV\\033[0m"
                         "\\033[44;93mY\\033[0m\\033[38;5;200mX\\033[0m\\342\\224\\200'; exit 3")));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.Exit().exited);
    EXPECT_EQ(term.Exit().code, 3);
    EXPECT_EQ(term.RowText(0), "RGVYX\u2500");
    // ANSI red (1) is PC red (4); bold green is bright green; reverse of the defaults is black on grey.
    EXPECT_EQ(term.At(0, 0).attribute, 0x04);
    EXPECT_FALSE(term.At(0, 0).defaultForeground);
    EXPECT_TRUE(term.At(0, 0).defaultBackground);
    // 0x0A is bright green on black: the foreground is in the low nibble and the background in the
    // high one.
    EXPECT_EQ(term.At(1, 0).attribute, 0x0A);
    EXPECT_TRUE(term.At(2, 0).reverse);
    // 0x70 is black on grey.
    EXPECT_EQ(term.At(2, 0).attribute, 0x70);
    EXPECT_EQ(term.At(3, 0).attribute, 0x1E);  // bright yellow (93) on blue (44)
    // Colour 200 of the 256-colour palette has no PC equivalent, so the cell is flagged rather
    // than mapped.
    EXPECT_TRUE(term.At(4, 0).otherColour);
    // The box-drawing character after the resets carries the default grey on black.
    EXPECT_EQ(term.At(5, 0).attribute, 0x07);
    EXPECT_TRUE(term.At(5, 0).defaultForeground);
    // With bold no longer read as bright, the same cell reads as plain green, 0x02.
    term.SetBoldIsBright(false);
    EXPECT_EQ(term.At(1, 0).attribute, 0x02);
    EXPECT_TRUE(term.CheckTerminalRestored());
}

TEST(Harness, EnvironmentDirectoryAndPipes) {
    Launch launch = Shell("echo \"$FOO|${TERM-unset}|${LINES-unset}|$(pwd)\"; echo oops >&2; tty");
    launch.environment["FOO"] = "bar";
    // A nullopt value removes TERM from the environment instead of setting it to empty.
    launch.environment["TERM"] = std::nullopt;
    launch.directory = "/tmp";
    launch.stdoutToPipe = true;
    launch.stderrToPipe = true;
    TerminalSession term;
    ASSERT_TRUE(term.Start(launch));
    ASSERT_TRUE(term.WaitExit());
    // Only the first 30 characters are compared because the pts number differs from run to run.
    // tty still names a terminal because standard input stays on it while the two outputs go to
    // pipes.
    EXPECT_EQ(term.StandardOutput().substr(0, 30), "bar|unset|unset|/tmp\n/dev/pts/");
    EXPECT_EQ(term.StandardError(), "oops\n");
    // Everything went to the pipes, so no bytes reached the terminal.
    EXPECT_EQ(term.BytesReceived(), 0u);
}

TEST(Harness, ByteCountsAndCpuTime) {
    TerminalSession term;
    // printf pads x to 1000 characters, and the script then waits on read, so the mark is taken at
    // exactly 1000 bytes.
    ASSERT_TRUE(term.Start(Shell("printf '%1000s' x; read line; i=0; while [ $i -lt 30000 ]; do i=$((i+1)); done")));
    ASSERT_TRUE(term.WaitUntil([](const TerminalSession& t) { return t.BytesReceived() >= 1000; }, "1000 bytes"));
    OutputMark mark = term.MarkOutput();
    term.Send("ok\r");
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(mark.bytes, 1000u);
    EXPECT_EQ(term.BytesSince(mark), 4u);  // the echo of "ok" and CR LF
    EXPECT_GE(term.LastByteTime(), mark.time);
    EXPECT_GT(term.Exit().cpuSeconds, 0.0);
    EXPECT_GT(term.Exit().peakMemoryKiB, 0);
}

TEST(Harness, CtrlCAndCtrlZReachTheForegroundJob) {
    TerminalSession term;
    // Busy for a moment first, so that the stopped job has used some processor time.
    ASSERT_TRUE(term.Start(Shell("i=0; while [ $i -lt 100000 ]; do i=$((i+1)); done; echo busy; exec sleep 30")));
    ASSERT_TRUE(term.WaitFor("busy"));
    // The pause lets the job settle before Ctrl-Z; the stopped job must then have used processor
    // time.
    term.Pause(100);
    term.Press(Key::CtrlZ);
    ASSERT_TRUE(term.WaitUntil([](const TerminalSession& t) { return t.Stopped(); }, "the stop"));
    EXPECT_GT(term.CpuTimeSoFar(), 0.0);
    EXPECT_GT(term.PeakMemoryKiB(), 0);
    // Ctrl-C only reaches the job after it is running again.
    term.Continue();
    ASSERT_TRUE(term.WaitUntil([](const TerminalSession& t) { return !t.Stopped(); }, "the continue"));
    term.Press(Key::CtrlC);
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.Exit().signaled);
    EXPECT_EQ(term.Exit().signal, SIGINT);
}

TEST(Harness, ChangedTerminalModesAreReported) {
    TerminalSession term;
    // The script changes local modes and turns on the alternate screen and hidden cursor, then
    // exits without undoing any of them.
    ASSERT_TRUE(term.Start(Shell("stty -echo -icanon min 1; printf '\\033[?25l\\033[?1049h'")));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_NE(term.TerminalModeDifference().find("c_lflag"), std::string::npos) << term.TerminalModeDifference();
    EXPECT_TRUE(term.AltScreen());
    EXPECT_FALSE(term.CursorVisible());
    EXPECT_NONFATAL_FAILURE(term.CheckTerminalRestored(), "the alternate screen is still on");
}

TEST(Harness, TimeoutsFailWithTheScreenAndNeverHang) {
    TerminalSession term;
    ASSERT_TRUE(term.Start(Shell("echo hello; sleep 30")));
    // The failure message includes the screen, with row 0 shown as " 0|hello".
    EXPECT_NONFATAL_FAILURE(term.WaitFor("never", 300), " 0|hello");
    EXPECT_NONFATAL_FAILURE(term.WaitExit(200), "did not end");
    // A session runs one program, so a second Start fails.
    EXPECT_NONFATAL_FAILURE(term.Start(Shell("true")), "one program");
    TerminalSession missing;
    Launch launch;
    launch.program = "/nonexistent/program";
    // The error from the failed exec appears in the failure message.
    EXPECT_NONFATAL_FAILURE(missing.Start(launch), "No such file or directory");
}

// The probe maps PC attributes as the launcher does: bold for bright on 8
// colours, 8+n on 16; the harness must read both back as the same byte.
TEST(Harness, CursesProgramOnEightAndSixteenColours) {
    for (const char* termName : {"xterm", "xterm-256color"}) {
        SCOPED_TRACE(termName);
        TerminalSession term;
        ASSERT_TRUE(term.Start(Probe(termName)));
        ASSERT_TRUE(term.WaitFor("probe colours="));
        ASSERT_TRUE(term.WaitQuiet());
        EXPECT_TRUE(term.AltScreen());
        EXPECT_FALSE(term.CursorVisible());
        // Bright yellow on blue, 0x1E, must read back the same whether the probe used bold or
        // colour 8+n.
        EXPECT_EQ(term.At(0, 1).attribute, 0x1E);
        // 0x4F is bright white on red.
        EXPECT_EQ(term.At(1, 1).attribute, 0x4F);
        EXPECT_EQ(term.At(2, 1).attribute, 0x02);
        EXPECT_EQ(term.At(3, 1).attribute, 0x70);
        EXPECT_EQ(term.At(4, 1).character, U'\u2500');
        // Five columns by two rows from the top left, one text line per row.
        std::string picture = term.Picture(0, 0, 5, 2);
        EXPECT_NE(picture.find("ABCD\u2500\n"), std::string::npos) << picture;
        EXPECT_NE(picture.find("ABh."), std::string::npos) << picture;
        ASSERT_TRUE(term.Type("q"));
        ASSERT_TRUE(term.WaitExit());
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_TRUE(term.Contains("probe done"));
        EXPECT_TRUE(term.CheckTerminalRestored());
    }
}

TEST(Harness, KeysInBothFormsAndResize) {
    TerminalSession term;
    ASSERT_TRUE(term.Start(Probe("xterm")));
    ASSERT_TRUE(term.WaitFor("probe colours="));
    struct Case {
        const char* keys;
        KeyForm form;
        const char* shown;
    } cases[] = {
        {"<Up>", KeyForm::Csi, "key: KEY_UP"},      {"<Up>", KeyForm::Ss3, "key: KEY_UP"},
        {"<Down>", KeyForm::Csi, "key: KEY_DOWN"},  {"<Down>", KeyForm::Ss3, "key: KEY_DOWN"},
        {"<PgUp>", KeyForm::Csi, "key: KEY_PPAGE"}, {"<Enter>", KeyForm::Csi, "key: ^M"},
        {"<Esc>", KeyForm::Csi, "key: ^["},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(term.Type(c.keys, c.form));
        // The probe shows the name of the last key on row 2, so each case checks it was decoded as
        // that key.
        EXPECT_EQ(term.RowText(2), c.shown) << c.keys;
    }
    // Rows come first, then columns: 30 rows by 100 columns is reported as 100x30.
    term.Resize(30, 100);
    ASSERT_TRUE(term.WaitFor("size: 100x30"));
    EXPECT_EQ(term.Rows(), 30);
    EXPECT_EQ(term.Columns(), 100);
    EXPECT_EQ(term.FieldOrigin().column, 10);
    EXPECT_EQ(term.FieldOrigin().row, 2);
    ASSERT_TRUE(term.Type("q"));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.CheckTerminalRestored());
}

#ifdef QUENDRAL_SANITIZE
// A sanitizer report of the program stays off its screen and fails the test.
TEST(Harness, SanitizerReportsOfTheProgramFailTheTest) {
    TerminalSession term;
    Launch launch = Probe("xterm");
    launch.arguments = {"overflow"};
    ASSERT_TRUE(term.Start(launch));
    // The overflow argument makes the probe overflow a heap buffer; the report must fail the test.
    EXPECT_NONFATAL_FAILURE(term.WaitExit(), "heap-buffer-overflow");
    EXPECT_EQ(term.ScreenText(), "");
}
#endif
