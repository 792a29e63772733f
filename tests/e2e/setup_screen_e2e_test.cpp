// The setup screen as real terminals show it: read back through the
// terminal emulator, each screen must equal the screen tests' picture of the
// same cell buffer, characters and PC attributes, on several terminal types
// and locales, in windows of every size, after keys in every form a terminal
// sends, and without colours.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "demo_directory.h"
#include "e2e_common.h"
#include "picture_cells.h"
#include "screen_picture.h"

using namespace e2e;

namespace {

const char* const IrqTitle = "Select which IRQ you want to use";

// The screen tests' pictures: question 1, question 4 of a Soundblaster and
// question 7, each box with its start answer highlighted.
const char* const SoundCardBox = "screen/pictures/sound_card_box.txt";
const char* const SampleRateBox = "screen/pictures/sample_rate_box.txt";
const char* const StartBox = "screen/pictures/start_box.txt";

// The sound card box: its first entry row and number of entries.
const int SoundCardFirstRow = 8;
const int SoundCardEntries = 8;

std::string Picture(const char* file) {
    std::string picture = ReadPictureFile(file);
    EXPECT_FALSE(picture.empty()) << file;
    return picture;
}

// The sound card screen with the highlight on `entry`.
std::string SoundCardPicture(int entry) {
    PictureCells cells = ParsePicture(Picture(SoundCardBox));
    MoveHighlight(cells, SoundCardFirstRow, SoundCardFirstRow + entry);
    return RenderPicture(cells);
}

// Starts the launcher in a fresh demo directory and waits for the first question.
void StartSetup(TerminalSession& term, const DemoDirectory& demo, const EnvironmentChanges& environment = {}) {
    Launch launch = demo.LaunchLauncher();
    for (const auto& [name, value] : environment) launch.environment[name] = value;
    ASSERT_TRUE(term.Start(launch));
    ASSERT_TRUE(term.WaitFor(SoundCardTitle));
}

// Waits until the field shows `expected` and the output has settled; a
// failure shows the first differing line.
void ExpectField(TerminalSession& term, const std::string& expected) {
    bool shown = term.WaitUntil([&](const TerminalSession& t) { return t.FieldPicture() == expected; },
                                "the expected picture in the field");
    if (shown) {
        ASSERT_TRUE(term.WaitQuiet());
    }
    const std::string actual = term.FieldPicture();
    EXPECT_TRUE(actual == expected) << PictureDifference(expected, actual);
}

// The first cell of the field's rows 1 to 23 shown in reverse video: the
// highlight's first text cell.
std::optional<CursorPosition> HighlightStart(const TerminalSession& term) {
    CursorPosition origin = term.FieldOrigin();
    for (int row = 1; row < 24; ++row) {
        for (int column = 0; column < 80; ++column) {
            if (term.At(origin.column + column, origin.row + row).attribute == 0x70)
                return CursorPosition{origin.column + column, origin.row + row};
        }
    }
    return std::nullopt;
}

// The hidden cursor stands where screen readers look: on the highlight's first text cell.
void ExpectCursorOnHighlight(const TerminalSession& term, bool hidden = true) {
    std::optional<CursorPosition> start = HighlightStart(term);
    ASSERT_TRUE(start.has_value()) << term.Dump();
    EXPECT_EQ(term.Cursor().column, start->column) << term.Dump();
    EXPECT_EQ(term.Cursor().row, start->row) << term.Dump();
    if (hidden) {
        EXPECT_FALSE(term.CursorVisible());
    }
}

// ESC leaves with the closing line and exit code 0, and gives the terminal back.
void LeaveWithEscape(TerminalSession& term) {
    ASSERT_TRUE(term.Type("<Esc>"));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.Exit().exited);
    EXPECT_EQ(term.Exit().code, 0);
    // The setup screen is gone and the closing line is all that shows; a
    // terminal without an alternate screen has it on the row where the
    // cursor was left rather than on the top row.
    std::vector<std::string> rows;
    for (const std::string& row : ScreenRows(term)) {
        if (!row.empty()) rows.push_back(row);
    }
    EXPECT_EQ(rows, std::vector<std::string>{ClosingLine}) << term.Dump();
    EXPECT_TRUE(term.CheckTerminalRestored());
}

}  // namespace

// The first question read back from each kind of terminal equals the cell
// buffer's picture. Where the terminal has only 8 colours, bright colours
// come as bold; where it has 16 or more they come as colours of their own
// and nothing is bold. In a locale without UTF-8 the frame still arrives as
// line drawing, through the terminal's own line set.
TEST(SetupScreenTerminals, FirstQuestionEqualsTheCellBufferPicture) {
    struct Case {
        const char* term;
        const char* locale;
        bool boldIsBright;
    } cases[] = {
        {"xterm-256color", "C.UTF-8", false}, {"xterm", "C.UTF-8", true}, {"linux", "C.UTF-8", true},
        {"xterm-256color", "C", false},       {"linux", "C", true},
    };
    const std::string expected = Picture(SoundCardBox);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("TERM=") + c.term + " LC_ALL=" + c.locale);
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        term.SetBoldIsBright(c.boldIsBright);
        StartSetup(term, demo, {{"TERM", c.term}, {"LC_ALL", c.locale}, {"LANG", c.locale}});
        ExpectField(term, expected);
        ExpectCursorOnHighlight(term);
        if (std::string(c.locale) == "C") {
            // Nothing but 7-bit bytes: the frame went out as the terminal's line set.
            size_t high = 0;
            for (char byte : term.RawOutput()) high += static_cast<unsigned char>(byte) >= 0x80;
            EXPECT_EQ(high, 0u);
        }
        LeaveWithEscape(term);
    }
}

// Too small a window shows a centred plain notice and keeps waiting; once the
// window fits, the same screen comes back exactly; a larger window shows the
// field centred on black blanks. ESC still leaves while the notice stands.
// (A window of 24 rows, which shows the field without row 23, is tested
// with the terminal's fit.)
TEST(SetupScreenTerminals, WindowSizesShowTheNoticeOrTheCentredField) {
    struct Step {
        int rows;
        int columns;
        std::vector<std::string> notice;  // empty: the field is shown
    } steps[] = {
        {23, 80, {"Needs 80x24, window is 80x23: enlarge it (ESC leaves)"}},
        {25, 80, {}},
        {30, 100, {}},
        {25, 79, {"Needs 80x24, window is 79x25: enlarge it (ESC leaves)"}},
        {20, 60, {"Needs 80x24, window is 60x20: enlarge it (ESC leaves)"}},
        {8, 30, {"Needs 80x24, window is 30x8:", "enlarge it (ESC leaves)"}},
        {3, 20, {"Needs 80x24, window", "is 20x3: enlarge it", "(ESC leaves)"}},
        {25, 80, {}},
        {23, 80, {"Needs 80x24, window is 80x23: enlarge it (ESC leaves)"}},
    };
    const std::string field = Picture(SoundCardBox);
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    Launch launch = demo.LaunchLauncher();
    launch.rows = steps[0].rows;
    launch.columns = steps[0].columns;
    ASSERT_TRUE(term.Start(launch));
    bool first = true;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.columns) + "x" + std::to_string(step.rows));
        if (!first) term.Resize(step.rows, step.columns);
        first = false;
        if (!step.notice.empty()) {
            ASSERT_TRUE(term.WaitFor(step.notice.back()));
            ASSERT_TRUE(term.WaitQuiet());
            // Its lines one under the other, each centred across, the block
            // centred down, in plain light grey on black; nothing else shown.
            const int lines = static_cast<int>(step.notice.size());
            std::optional<CursorPosition> at = term.Find(step.notice.front());
            ASSERT_TRUE(at.has_value()) << term.Dump();
            EXPECT_LE(std::abs(at->row - (step.rows - lines - at->row)), 1) << term.Dump();
            for (int row = 0; row < step.rows; ++row) {
                int line = row - at->row;
                if (line >= 0 && line < lines) {
                    const std::string& text = step.notice[static_cast<size_t>(line)];
                    int length = static_cast<int>(text.size());
                    size_t found = term.RowText(row).find(text);
                    ASSERT_NE(found, std::string::npos) << term.Dump();
                    int column = static_cast<int>(found);
                    EXPECT_EQ(term.RowText(row), std::string(static_cast<size_t>(column), ' ') + text) << term.Dump();
                    EXPECT_LE(std::abs(column - (step.columns - length - column)), 1) << term.Dump();
                } else {
                    EXPECT_EQ(term.RowText(row), "") << "row " << row;
                }
                for (int column = 0; column < step.columns; ++column) {
                    Cell cell = term.At(column, row);
                    EXPECT_EQ(cell.attribute, 0x07) << "column " << column << " row " << row;
                    EXPECT_FALSE(cell.bold || cell.reverse || cell.underline || cell.blink);
                }
            }
            continue;
        }
        ExpectField(term, field);
        ExpectCursorOnHighlight(term);
        CursorPosition origin = term.FieldOrigin();
        for (int row = 0; row < step.rows; ++row) {
            for (int column = 0; column < step.columns; ++column) {
                bool inField = column >= origin.column && column < origin.column + 80 && row >= origin.row &&
                               row < origin.row + 25;
                if (inField) continue;
                Cell cell = term.At(column, row);
                EXPECT_EQ(cell.character, U' ') << "column " << column << " row " << row;
                EXPECT_EQ(cell.attribute & 0xF0, 0x00) << "column " << column << " row " << row;
            }
        }
    }
    ASSERT_TRUE(term.Running()) << term.Dump();
    LeaveWithEscape(term);
}

// Arrow keys in both forms terminals send, bursts of them, and keys the box
// ignores: Alt chords, sequences no terminal description knows, keys a
// choice box has no use for. None of them leaves the setup, and the hidden
// cursor follows the highlight after each move.
TEST(SetupScreenTerminals, KeysInEveryFormMoveTheHighlightAndNeverLeave) {
    struct Case {
        const char* name;
        std::vector<std::string> sends;  // each written on its own, the output settling between
        int entry;                       // highlighted at the end; the last send always moves it
    } cases[] = {
        {"Down twice, CSI form", {"\x1b[B", "\x1b[B"}, 2},
        {"Down twice, SS3 form", {"\x1bOB", "\x1bOB"}, 2},
        {"Down three times and Up in one burst, both forms", {"\x1b[B\x1bOB\x1b[B\x1bOA"}, 2},
        {"Up on the first entry stays there", {"\x1b[A", "\x1bOA", "\x1b[B"}, 1},
        {"Down past the last entry stays there",
         {"\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B", "\x1bOB", "\x1b[B", "\x1bOA"},
         SoundCardEntries - 2},
        {"keys a choice box ignores",
         {"\x1b[6~", "\x1b[5~", "\x1b[C", "\x1bOD", "\x1bOP", "\x1b[3~", "HPI", "\x1b[B"},
         1},
        {"Alt chords and unknown sequences",
         {"\x1bx", "\x1b[99~", "\x1b[1;9Z", "\x1bP", "\x1b\r", "\x1b\x1b[B", "\x1bOB"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        StartSetup(term, demo);
        ExpectField(term, SoundCardPicture(0));
        for (const std::string& bytes : c.sends) {
            term.Send(bytes);
            ASSERT_TRUE(term.WaitQuiet(60));
        }
        ExpectField(term, SoundCardPicture(c.entry));
        ExpectCursorOnHighlight(term);
        EXPECT_TRUE(term.Running());
        LeaveWithEscape(term);
    }
}

// The cursor follows the highlight through a whole box, and ENTER brings the
// next questions: the 12-entry sample-rate box of a Soundblaster, and the
// start box after the Gravis Ultrasound questions, each equal to its picture.
TEST(SetupScreenTerminals, MovesAndEnterThroughTheQuestions) {
    {
        SCOPED_TRACE("every entry of the sound card box, then the sample-rate box");
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        StartSetup(term, demo);
        for (int entry = 1; entry < SoundCardEntries; ++entry) {
            term.Press(Key::Down, entry % 2 ? KeyForm::Csi : KeyForm::Ss3);
            ExpectField(term, SoundCardPicture(entry));
            ExpectCursorOnHighlight(term);
        }
        for (int entry = SoundCardEntries - 2; entry >= 1; --entry) {
            term.Press(Key::Up, entry % 2 ? KeyForm::Ss3 : KeyForm::Csi);
            ExpectField(term, SoundCardPicture(entry));
            ExpectCursorOnHighlight(term);
        }
        // Stereo Soundblaster 16 ASP, its IRQ and port: the sample rate follows.
        ASSERT_TRUE(term.Type("<Enter>"));
        ASSERT_TRUE(term.WaitFor(IrqTitle));
        ASSERT_TRUE(term.Type("<Enter><Enter>"));
        ExpectField(term, Picture(SampleRateBox));
        ExpectCursorOnHighlight(term);
        PictureCells cells = ParsePicture(Picture(SampleRateBox));
        const int sampleRateFirstRow = 6, selected = 6;
        MoveHighlight(cells, sampleRateFirstRow + selected, sampleRateFirstRow + selected + 1);
        term.Press(Key::Down, KeyForm::Ss3);
        ExpectField(term, RenderPicture(cells));
        ExpectCursorOnHighlight(term);
        LeaveWithEscape(term);
    }
    {
        SCOPED_TRACE("the Gravis Ultrasound questions, then the start box");
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        StartSetup(term, demo);
        ASSERT_TRUE(term.Type("<Enter>"));
        ASSERT_TRUE(term.WaitFor(IrqTitle));
        ASSERT_TRUE(term.Type("<Enter><Enter>"));
        ExpectField(term, Picture(StartBox));
        ExpectCursorOnHighlight(term);
        LeaveWithEscape(term);
        EXPECT_TRUE(demo.PlayerRuns().empty());
    }
}

// A lone ESC leaves after the program's short escape delay, not after
// curses' default of a whole second; an ESCDELAY the user exported is kept.
// The times are printed.
TEST(SetupScreenTerminals, LoneEscapeLeavesAfterTheEscapeDelay) {
    struct Case {
        const char* name;
        std::optional<std::string> escDelay;
        long atLeastMs;
        long belowMs;  // 0: no upper bound; else well above the short delay, well below curses' 1000 ms
    } cases[] = {
        {"ESCDELAY unset", std::nullopt, 0, 700},
        {"ESCDELAY=400", "400", 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        StartSetup(term, demo, {{"ESCDELAY", c.escDelay}});
        ASSERT_TRUE(term.WaitQuiet());
        Clock::time_point sent = Clock::now();
        term.Send("\x1b");
        ASSERT_TRUE(term.WaitFor(ClosingLine));
        long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count());
        std::printf("%s: lone ESC to the closing line in %ld ms\n", c.name, ms);
        EXPECT_GE(ms, c.atLeastMs);
        if (c.belowMs > 0) {
            EXPECT_LT(ms, c.belowMs);
        }
        ASSERT_TRUE(term.WaitExit());
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_TRUE(term.CheckTerminalRestored());
    }
}

// Without colours (NO_COLOR set, or a terminal that has none) the screen
// keeps its characters; the bars and the highlight are in reverse video,
// bright text is bold, and the keys work as ever.
TEST(SetupScreenTerminals, MonochromeScreenIsFullyUsable) {
    struct Case {
        const char* name;
        EnvironmentChanges environment;
        bool cursorHidden;  // vt100 cannot hide the cursor
    } cases[] = {
        {"NO_COLOR on xterm-256color", {{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}}, true},
        {"NO_COLOR on the Linux console", {{"TERM", "linux"}, {"NO_COLOR", "1"}}, true},
        {"vt220", {{"TERM", "vt220"}}, true},
        {"vt100", {{"TERM", "vt100"}}, false},
    };
    PictureCells firstScreen = ParsePicture(Picture(SoundCardBox));
    MakeMonochrome(firstScreen);
    PictureCells moved = firstScreen;
    MoveHighlight(moved, SoundCardFirstRow, SoundCardFirstRow + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        StartSetup(term, demo, c.environment);
        ExpectField(term, RenderPicture(firstScreen));
        ExpectCursorOnHighlight(term, c.cursorHidden);
        // No colour at all, not even black.
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                Cell cell = term.At(column, row);
                EXPECT_TRUE(cell.defaultForeground && cell.defaultBackground) << "column " << column << " row " << row;
            }
        }
        term.Press(Key::Down);
        ExpectField(term, RenderPicture(moved));
        ExpectCursorOnHighlight(term, c.cursorHidden);
        // ENTER on Stereo Soundblaster 16 ASP: the IRQ question, "IRQ #3" highlighted.
        ASSERT_TRUE(term.Type("<Enter>"));
        ASSERT_TRUE(term.WaitFor(IrqTitle));
        ASSERT_TRUE(term.WaitQuiet());
        std::optional<CursorPosition> irq3 = term.Find("IRQ #3");
        ASSERT_TRUE(irq3.has_value());
        EXPECT_TRUE(term.At(irq3->column, irq3->row).reverse);
        std::optional<CursorPosition> irq2 = term.Find("IRQ #2");
        ASSERT_TRUE(irq2.has_value());
        EXPECT_FALSE(term.At(irq2->column, irq2->row).reverse);
        ExpectCursorOnHighlight(term, c.cursorHidden);
        LeaveWithEscape(term);
    }
}
