// Keys on every terminal type: the keypad's ENTER, arrows and page keys in
// each form terminals send them, and an ESC that is never lost, neither to a
// change of window size that follows it nor to a byte the locale cannot
// decode after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_directory.h"
#include "e2e_common.h"
#include "setup_roads.h"

using namespace e2e;

namespace {

const char* const IrqTitle = "Select which IRQ you want to use";

// Starts the launcher on `type` and waits for the first question.
void StartSetup(TerminalSession& term, const DemoDirectory& demo, const char* type = "xterm") {
    Launch launch = demo.LaunchLauncher();
    launch.environment["TERM"] = type;
    ASSERT_TRUE(term.Start(launch));
    ASSERT_TRUE(term.WaitFor(SoundCardTitle));
    ASSERT_TRUE(term.WaitQuiet());
}

// True when the entry `text` is shown highlighted (black on light grey, or reverse video).
bool Highlighted(const TerminalSession& term, const std::string& text) {
    std::optional<CursorPosition> at = term.Find(text);
    return at.has_value() && term.At(at->column, at->row).attribute == 0x70;
}

// Waits until `text` is the highlighted entry.
bool WaitHighlight(TerminalSession& term, const std::string& text) {
    return term.WaitUntil([&](const TerminalSession& t) { return Highlighted(t, text); }, text + " highlighted");
}

// Leaves with ESC: the closing line and exit code 0.
void ExpectLeaves(TerminalSession& term) {
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.Exit().exited);
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_EQ(ScreenRows(term), std::vector<std::string>{ClosingLine});
    EXPECT_TRUE(term.CheckTerminalRestored());
}

}  // namespace

// The keypad in application mode and the cursor keys in both forms act as
// the main keys on every terminal type, those whose description lacks the
// keypad (tmux, screen) included: its digits 2 and 8 move the highlight,
// its ENTER accepts, its 9 (PG UP) goes back and its 3 (PG DN) does nothing.
TEST(TerminalKeypad, KeypadKeysActAsTheMainKeysOnEveryTerminal) {
    struct Step {
        const char* bytes;
        const char* title;        // the question then shown
        const char* highlighted;  // its highlighted entry
    } steps[] = {
        {"\x1bOr", SoundCardTitle, "Stereo Soundblaster 16 ASP"},
        {"\x1bOB", SoundCardTitle, "Mono Soundblaster 16 ASP"},
        {"\x1b[B", SoundCardTitle, "Stereo Soundblaster Pro"},
        {"\x1bOx", SoundCardTitle, "Mono Soundblaster 16 ASP"},
        {"\x1bOA", SoundCardTitle, "Stereo Soundblaster 16 ASP"},
        {"\x1bOs", SoundCardTitle, "Stereo Soundblaster 16 ASP"},
        {"\x1bOM", IrqTitle, "IRQ #3"},
        {"\x1b[6~", IrqTitle, "IRQ #3"},
        {"\x1bOr", IrqTitle, "IRQ #4"},
        {"\x1bOy", SoundCardTitle, "Stereo Soundblaster 16 ASP"},
        {"\x1bOM", IrqTitle, "IRQ #3"},
        {"\x1b[5~", SoundCardTitle, "Stereo Soundblaster 16 ASP"},
    };
    for (const char* type : {"xterm", "xterm-256color", "screen", "screen-256color", "tmux-256color", "linux"}) {
        SCOPED_TRACE(type);
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        StartSetup(term, demo, type);
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::PrintToString(std::string(step.bytes)));
            term.Send(step.bytes);
            ASSERT_TRUE(term.WaitQuiet(60));
            ASSERT_TRUE(term.WaitFor(step.title));
            ASSERT_TRUE(WaitHighlight(term, step.highlighted));
        }
        EXPECT_TRUE(term.Running());
        ASSERT_TRUE(term.Type("<Esc>"));
        ExpectLeaves(term);
    }
}

// The terminal stalls the output while Down, Down, Down and ESC are typed and
// the window is resized: once the output flows again, the three moves are
// made and the ESC, which the change of size follows, leaves the setup.
TEST(TerminalEscape, ResizeRightAfterEscapeKeepsTheEscape) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        StartSetup(term, demo);
        term.Send("\x13");  // XOFF: the terminal takes no more output
        term.Pause(50);
        const uint64_t before = term.BytesReceived();
        term.Send("\x1b[B");
        term.Pause(100);
        term.Send("\x1b[B\x1b[B\x1b");
        term.Pause(100);
        term.Resize(30, 100);
        term.Pause(200);
        ASSERT_EQ(term.BytesReceived(), before) << "the output was not stalled";
        term.Send("\x11");  // XON
        ExpectLeaves(term);
    }
}

// ESC and, in the same read, a byte the locale cannot decode (or a character
// it can) is an Alt chord, ignored as every Alt chord is; a byte it cannot
// decode is ignored on its own too. Neither leaves the setup nor takes the
// key after it along: a Down right behind moves the highlight, an ESC right
// behind leaves.
TEST(TerminalEscape, UndecodableBytesAreIgnoredAndTakeNoKeyAlong) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"ESC FF", "\x1b\xff"},
        {"ESC C3 28", "\x1b\xc3\x28"},
        {"ESC and a lone continuation byte", "\x1b\xa9"},
        {"Alt+e-acute in UTF-8", "\x1b\xc3\xa9"},
        {"Alt+e-acute in Latin-1", "\x1b\xe9"},
        {"FF", "\xff"},
        {"C3 28", "\xc3\x28"},
        {"e-acute in Latin-1", "\xe9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        StartSetup(term, demo);
        term.Send(c.bytes + "\x1b[B");
        ASSERT_TRUE(WaitHighlight(term, "Stereo Soundblaster 16 ASP"));
        term.Send(c.bytes);
        term.Pause(300);
        EXPECT_TRUE(term.Running());
        EXPECT_TRUE(Highlighted(term, "Stereo Soundblaster 16 ASP")) << term.Dump();
        term.Send(c.bytes + "\x1b");
        ExpectLeaves(term);
    }
}
