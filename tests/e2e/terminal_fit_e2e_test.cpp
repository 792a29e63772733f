// How the launcher fits the terminal it finds: a window of 24 rows shows the
// setup screen without row 23, smaller windows show only the size notice and
// take no key but ESC and Ctrl-C, and plain console text (light grey on
// black) comes in the terminal's own colours while the setup screen keeps
// its exact ones.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "demo_directory.h"
#include "e2e_common.h"
#include "picture_cells.h"
#include "screen_picture.h"
#include "setup_roads.h"

using namespace e2e;

namespace {

const char* const IrqTitle = "Select which IRQ you want to use";
const char* const Banner = "-PELTRANOX v85-";
const char* const SoundCardBox = "screen/pictures/sound_card_box.txt";
const char* const SampleRateBox = "screen/pictures/sample_rate_box.txt";
const int SoundCardFirstRow = 8;

PictureCells Cells(const char* file) {
    std::string picture = ReadPictureFile(file);
    EXPECT_FALSE(picture.empty()) << file;
    return ParsePicture(picture);
}

// The 80x24 picture of an 80x25 screen without its row 23.
std::string WithoutRow23(const PictureCells& cells) {
    return ScreenPicture(
        [&](int column, int row) { return cells[static_cast<size_t>((row < 23 ? row : 24) * 80 + column)]; }, 80, 24);
}

// Waits until the 80x24 field at `left` shows `expected`; a failure shows the first differing line.
void ExpectShortField(TerminalSession& term, int left, const std::string& expected) {
    bool shown = term.WaitUntil([&](const TerminalSession& t) { return t.Picture(left, 0, 80, 24) == expected; },
                                "the field without row 23");
    if (shown) {
        ASSERT_TRUE(term.WaitQuiet());
    }
    const std::string actual = term.Picture(left, 0, 80, 24);
    EXPECT_TRUE(actual == expected) << PictureDifference(expected, actual);
}

// The notice for a window of the given size.
std::string Notice(int columns, int rows) {
    return "Needs 80x24, window is " + std::to_string(columns) + "x" + std::to_string(rows) +
           ": enlarge it (ESC leaves)";
}

// True when every cell of the row range is in the terminal's default colours.
bool DefaultColoursOnly(const TerminalSession& term, int fromRow, int toRow, std::string* where) {
    for (int row = fromRow; row < toRow; ++row) {
        for (int column = 0; column < term.Columns(); ++column) {
            Cell cell = term.At(column, row);
            if (!cell.defaultForeground || !cell.defaultBackground || cell.bold || cell.reverse) {
                *where = "column " + std::to_string(column) + " row " + std::to_string(row);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// In an 80x24 window, and one wider, each question is the 80x25 screen
// without its row 23: the help line on the last row, the box, highlight and
// hidden cursor where they are in 25 rows; keys work as ever. Growing to 25
// rows shows the whole field again, shrinking below 24 rows or 80 columns
// brings the notice.
TEST(TerminalFit, TwentyFourRowsShowTheSetupWithoutRow23) {
    struct Case {
        const char* term;
        int columns;
    } cases[] = {{"xterm-256color", 80}, {"xterm", 100}, {"tmux-256color", 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " " + std::to_string(c.columns) + "x24");
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        term.SetBoldIsBright(std::string(c.term) != "xterm-256color" && std::string(c.term) != "tmux-256color");
        Launch launch = demo.LaunchLauncher();
        launch.environment["TERM"] = c.term;
        launch.rows = 24;
        launch.columns = c.columns;
        ASSERT_TRUE(term.Start(launch));
        ASSERT_TRUE(term.WaitFor(SoundCardTitle));
        const int left = (c.columns - 80) / 2;

        PictureCells soundCard = Cells(SoundCardBox);
        ExpectShortField(term, left, WithoutRow23(soundCard));
        EXPECT_FALSE(term.CursorVisible());
        EXPECT_EQ(term.Cursor().row, SoundCardFirstRow);
        EXPECT_EQ(term.RowText(23).substr(static_cast<size_t>(left), 12), " Arrow keys=");

        // Stereo Soundblaster 16 ASP, its IRQ and port: the sample-rate box,
        // whose twelve entries reach down to row 19.
        ASSERT_TRUE(term.Type("<Down>"));
        MoveHighlight(soundCard, SoundCardFirstRow, SoundCardFirstRow + 1);
        ExpectShortField(term, left, WithoutRow23(soundCard));
        EXPECT_EQ(term.Cursor().row, SoundCardFirstRow + 1);
        ASSERT_TRUE(term.Type("<Enter>"));
        ASSERT_TRUE(term.WaitFor(IrqTitle));
        ASSERT_TRUE(term.Type("<Enter><Enter>"));
        ExpectShortField(term, left, WithoutRow23(Cells(SampleRateBox)));

        // The whole field at 25 rows; the notice below 24 rows or 80 columns.
        term.Resize(25, c.columns);
        ASSERT_TRUE(term.WaitUntil(
            [&](const TerminalSession& t) { return t.Picture(left, 0) == ReadPictureFile(SampleRateBox); },
            "the whole field"));
        term.Resize(23, c.columns);
        ASSERT_TRUE(term.WaitFor(Notice(c.columns, 23)));
        term.Resize(24, 79);
        ASSERT_TRUE(term.WaitFor(Notice(79, 24)));
        term.Resize(24, c.columns);
        ExpectShortField(term, left, WithoutRow23(Cells(SampleRateBox)));

        ASSERT_TRUE(term.Type("<Esc>"));
        ASSERT_TRUE(term.WaitExit());
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_EQ(ScreenRows(term), std::vector<std::string>{ClosingLine});
        EXPECT_TRUE(term.CheckTerminalRestored());
    }
}

// While the notice stands, keys act on nothing: arrows, ENTER, PG UP, letters,
// the keypad's ENTER and Alt chords are thrown away, so the setup comes back
// as it was. ESC still leaves, and Ctrl-C still ends with "^C" and 255.
TEST(TerminalFit, KeysAtTheSizeNoticeAreNotActedOn) {
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    Launch launch = demo.LaunchLauncher();
    launch.rows = 20;
    launch.columns = 60;
    ASSERT_TRUE(term.Start(launch));
    ASSERT_TRUE(term.WaitFor(Notice(60, 20)));
    ASSERT_TRUE(term.Type("<Down><Down><Enter>"));
    ASSERT_TRUE(term.Type("<Down><PgUp>x<Enter>"));
    for (const char* bytes : {"\x1bOM", "\x1bOr", "\r", "\x1bx", "\x1b[B\r"}) {
        term.Send(bytes);
        ASSERT_TRUE(term.WaitQuiet(60));
    }
    EXPECT_TRUE(term.Running());
    term.Resize(25, 80);
    ASSERT_TRUE(
        term.WaitUntil([](const TerminalSession& t) { return t.FieldPicture() == ReadPictureFile(SoundCardBox); },
                       "the first question as it was"));
    ASSERT_TRUE(term.WaitQuiet());
    EXPECT_TRUE(demo.PlayerRuns().empty());

    // The keys typed after the window fits again are acted on.
    ASSERT_TRUE(term.Type("<Down>"));
    PictureCells moved = Cells(SoundCardBox);
    MoveHighlight(moved, SoundCardFirstRow, SoundCardFirstRow + 1);
    ASSERT_TRUE(term.WaitUntil([&](const TerminalSession& t) { return t.FieldPicture() == RenderPicture(moved); },
                               "the highlight on the second entry"));

    term.Resize(24, 70);
    ASSERT_TRUE(term.WaitFor(Notice(70, 24)));
    ASSERT_TRUE(term.Type("<Esc>"));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.Exit().exited);
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_EQ(ScreenRows(term), std::vector<std::string>{ClosingLine});
    EXPECT_TRUE(term.CheckTerminalRestored());

    SCOPED_TRACE("Ctrl-C at the notice");
    DemoDirectory second(Launcher, Player);
    TerminalSession stopped;
    ASSERT_TRUE(stopped.Start(launch));
    ASSERT_TRUE(stopped.WaitFor(Notice(60, 20)));
    ASSERT_TRUE(stopped.Type("<Down><C-c>"));
    ASSERT_TRUE(stopped.WaitExit());
    EXPECT_TRUE(stopped.Exit().exited);
    EXPECT_EQ(stopped.Exit().code, 255);
    EXPECT_TRUE(stopped.Contains("^C")) << stopped.Dump();
    EXPECT_TRUE(stopped.CheckTerminalRestored());
}

// Light grey on black, the PC's plain text colours, is the terminal's own
// default colours: the screen cleared for the player and the banner between
// the runs, in a window larger than the field too. The setup screen keeps
// its exact colours, the black around the field included, on every colour
// terminal.
TEST(TerminalFit, PlainTextInTheTerminalsOwnColours) {
    for (const char* type : {"xterm-256color", "xterm-direct", "xterm", "screen", "linux"}) {
        SCOPED_TRACE(type);
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        Launch launch = demo.LaunchLauncher();
        launch.environment["TERM"] = type;
        launch.environment["FAKE_PLAYER_WAIT_KEY"] = "1";
        launch.rows = 30;
        launch.columns = 100;
        ASSERT_TRUE(term.Start(launch));
        ASSERT_TRUE(term.WaitFor(SoundCardTitle));
        ASSERT_TRUE(term.WaitQuiet());
        // The setup screen: exact colours, the blanks around it explicitly black.
        for (CursorPosition at : {CursorPosition{0, 0}, CursorPosition{99, 29}, CursorPosition{5, 12}}) {
            Cell cell = term.At(at.column, at.row);
            EXPECT_FALSE(cell.defaultBackground) << at.column << "," << at.row;
            EXPECT_EQ(cell.attribute & 0xF0, 0x00);
        }
        CursorPosition origin = term.FieldOrigin();
        EXPECT_EQ(term.At(origin.column, origin.row + 1).attribute, 0x19);
        EXPECT_FALSE(term.At(origin.column + 20, origin.row + 7).defaultBackground);  // box frame, white on black

        // Gravis Ultrasound to the start: the player waits for a key on the cleared screen.
        ASSERT_TRUE(TakeRoad(term, UltrasoundRoad()));
        ASSERT_TRUE(term.WaitUntil(PlayerRan(demo, 1), "the first run"));
        ASSERT_TRUE(term.WaitQuiet(200));
        std::string where;
        EXPECT_TRUE(DefaultColoursOnly(term, 0, term.Rows(), &where)) << where << "\n" << term.Dump();
        term.Send("k");
        // The banner between the runs, on the top row of the field's cleared screen.
        ASSERT_TRUE(term.WaitUntil(PlayerRan(demo, 2), "the second run"));
        ASSERT_TRUE(term.WaitFor(Banner));
        ASSERT_TRUE(term.WaitQuiet(200));
        EXPECT_TRUE(DefaultColoursOnly(term, 0, term.Rows(), &where)) << where << "\n" << term.Dump();
        term.Send("k");
        ASSERT_TRUE(term.WaitExit());
        EXPECT_EQ(term.Exit().code, 0);
        EXPECT_TRUE(term.CheckTerminalRestored());
    }
}
