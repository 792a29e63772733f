// The cell-difference writer against a terminal emulator: whatever sequence
// of screens it is given, on every terminal type, the emulator ends up
// showing exactly the cells (characters, colours, cursor), and a screen that
// did not change costs nothing.
#include "cell_writer.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <vterm.h>

#include <cstring>
#include <string>
#include <vector>

#include "cp437.h"
#include "palette.h"
#include "terminal_maps.h"
#include "terminfo_loading.h"

namespace {

// Collects every byte the cell writer emits. Each step feeds these bytes to the emulator and then
// clears the buffer.
std::string Sent;
void Collect(const char* bytes, size_t count) { Sent.append(bytes, count); }

// PC colour from an ANSI palette index (red and blue trade places).
int PcColour(int ansi) { return (ansi & 0x0A) | ((ansi & 1) << 2) | ((ansi & 4) >> 2); }

// A libvterm screen of the window's size, which interprets the writer's output and answers
// questions about cells and the cursor.
struct Emulator {
    VTerm* vt;
    VTermScreen* screen;
    int rows, columns;

    Emulator(int rows_, int columns_) : rows(rows_), columns(columns_) {
        vt = vterm_new(rows, columns);
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        // A hard reset starts the emulator from a blank screen in default colours.
        vterm_screen_reset(screen, 1);
    }
    ~Emulator() { vterm_free(vt); }
    void Feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }

    // The character and PC attribute the eye sees (bold counts as bright),
    // for cells in the terminal's first 16 colours.
    void CellAt(int column, int row, char32_t& character, int& attribute) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen, VTermPos{row, column}, &c);
        // A cell that was never written holds no character and counts as a space.
        character = (c.chars[0] == 0) ? U' ' : static_cast<char32_t>(c.chars[0]);
        // Default colours count as PC white on black, so a plain cell reads as 0x07.
        int ink = VTERM_COLOR_IS_DEFAULT_FG(&c.fg) ? 7 : PcColour(c.fg.indexed.idx);
        int paper = VTERM_COLOR_IS_DEFAULT_BG(&c.bg) ? 0 : PcColour(c.bg.indexed.idx);
        if (c.attrs.bold) ink |= 8;
        if (c.attrs.reverse) std::swap(ink, paper);
        // For example, foreground ANSI 1 and background ANSI 4 give paper 1 and ink 4, which is
        // 0x14.
        attribute = paper << 4 | ink;
    }
    // The look of a cell as the terminal was told it: colour numbers (-1
    // the terminal's default, 0xRRGGBB for direct colour), bold, reverse.
    CellLook LookAt(int column, int row, char32_t& character) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen, VTermPos{row, column}, &c);
        character = (c.chars[0] == 0) ? U' ' : static_cast<char32_t>(c.chars[0]);
        CellLook look{};
        look.foreground = ColourNumber(c.fg, VTERM_COLOR_IS_DEFAULT_FG(&c.fg));
        look.background = ColourNumber(c.bg, VTERM_COLOR_IS_DEFAULT_BG(&c.bg));
        look.bold = c.attrs.bold;
        look.reverse = c.attrs.reverse;
        return look;
    }
    static int ColourNumber(const VTermColor& colour, bool isDefault) {
        if (isDefault) return -1;
        if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
        // A direct colour is packed as 0xRRGGBB, so it cannot collide with palette indexes below
        // 256.
        return colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
    }
    void Cursor(int& column, int& row) const {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
        column = pos.col;
        row = pos.row;
    }
};

struct Terminal {
    const char* type;
};

// The terminal types every parameterised test runs on.
const Terminal Terminals[] = {{"xterm-256color"}, {"xterm"}, {"linux"}, {"tmux-256color"}, {"screen"}, {"vt220"}};

// The colour depth of the current writer start. It is set by StartOn and read by WantedLook.
ColourDepth Depth;

// Loads the terminal description and starts the writer on it, with the
// PC's palette or (`ownColours`) the terminal's own colours.
void StartOn(const Terminal& terminal, bool ownColours = false) {
    ASSERT_TRUE(LoadTerminalDescription(terminal.type)) << terminal.type;
    // The environment is arranged before the palette is chosen, and NO_COLOR is removed, so the
    // description and this flag alone decide the colours.
    if (ownColours)
        setenv("QUENDRAL_TERMINAL_COLOURS", "1", 1);
    else
        unsetenv("QUENDRAL_TERMINAL_COLOURS");
    unsetenv("NO_COLOR");
    ChoosePalette();
    Depth = PaletteDepth();
    StartCellWriter(Depth, true, Collect);
    // Drops anything emitted before the first step, so each step is judged only by its own bytes.
    Sent.clear();
}

// How an attribute is to be shown: the terminal's default colours for plain
// text, otherwise the colours of the palette (none in monochrome) and bold
// and reverse as the colour depth has them.
CellLook WantedLook(Byte attribute, bool plain) {
    // Only on a plain screen does the plain attribute mean the terminal's own colours.
    if (plain && attribute == PlainAttribute) return CellLook{-1, -1, false, false};
    CellLook look = LookOfAttribute(attribute, Depth);
    // In monochrome, no colour numbers are expected; only bold and reverse remain from the
    // attribute.
    if (Depth == ColourNone) look.foreground = look.background = -1;
    return look;
}

// The character the emulator shows for a CP437 code in the locale.
char32_t ShownCharacter(Byte character, bool utf8) {
    // Printable ASCII shows as itself. Other codes show their Unicode character in UTF-8; outside
    // UTF-8, frame glyphs still show theirs and anything else shows '?'.
    if (character >= 32 && character < 127) return character;
    if (utf8 || FrameGlyphOf(character) != NotFrame) return Cp437ToUnicode[character];
    return U'?';
}

// Compares every field cell and the cursor; a message names the first difference.
std::string Difference(const Emulator& emulator, const Byte* cells, const FieldPlacement& field, bool plain, bool utf8,
                       int cursorColumn, int cursorRow) {
    for (int row = 0; row < ScreenRows; ++row) {
        int windowRow = WindowRowOf(field, row);
        // Field rows that fall outside the window have a negative window row and are not compared.
        if (windowRow < 0) continue;
        for (int column = 0; column < ScreenColumns; ++column) {
            int index = row * ScreenColumns + column;
            char32_t shown;
            // Field columns are offset by the field's left edge within the window.
            CellLook look = emulator.LookAt(field.left + column, windowRow, shown);
            char32_t wanted = ShownCharacter(cells[index * 2], utf8);
            CellLook wantedLook = WantedLook(cells[index * 2 + 1], plain);
            if (shown != wanted || look.foreground != wantedLook.foreground ||
                look.background != wantedLook.background || look.bold != wantedLook.bold ||
                look.reverse != wantedLook.reverse) {
                char text[200];
                snprintf(text, sizeof text,
                         "cell (%d,%d): shows U+%04X in %d on %d%s%s, wanted U+%04X in %d on %d%s%s (attribute %02X)",
                         column, row, static_cast<unsigned>(shown), look.foreground, look.background,
                         look.bold ? " bold" : "", look.reverse ? " reverse" : "", static_cast<unsigned>(wanted),
                         wantedLook.foreground, wantedLook.background, wantedLook.bold ? " bold" : "",
                         wantedLook.reverse ? " reverse" : "", cells[index * 2 + 1]);
                return text;
            }
        }
    }
    int column, row;
    emulator.Cursor(column, row);
    // The cursor row goes through its own mapping, separate from the one used for cells.
    if (column != field.left + cursorColumn || row != CursorWindowRowOf(field, cursorRow))
        return "cursor at (" + std::to_string(column) + "," + std::to_string(row) + ")";
    return "";
}

// A small deterministic random source.
struct Random {
    unsigned state;
    unsigned Next(unsigned below) {
        // A linear congruential step, so the same seed always gives the same screens. The high
        // bits are used because the low bits of such a generator repeat quickly.
        state = state * 1103515245u + 12345u;
        return (state >> 16) % below;
    }
};

void Put(Byte* cells, int column, int row, Byte character, Byte attribute) {
    int index = row * ScreenColumns + column;
    cells[index * 2] = character;
    cells[index * 2 + 1] = attribute;
}

// Draws the same backdrop as the driver: a title row, a help row, and the pattern between them,
// whose attribute steps from 0x19 to 0x1F and wraps after each full copy.
void Backdrop(Byte* cells) {
    const char* pattern = "KELMORATH \"Quendral\" / ";
    for (int i = 0; i < 80; ++i) Put(cells, i, 0, ' ', 0x2A);
    const char* help = " Arrow keys=Move cursor. ENTER=Select. ESC=Exit. PG UP=Previous question again. ";
    for (int i = 0; i < 80; ++i) Put(cells, i, 24, static_cast<Byte>(help[i]), 0x2A);
    size_t k = 0;
    Byte a = 0x19;
    for (int i = 80; i < 24 * 80; ++i) {
        cells[i * 2] = static_cast<Byte>(pattern[k]);
        cells[i * 2 + 1] = a;
        if (++k == strlen(pattern)) {
            k = 0;
            a = a == 0x1F ? 0x19 : static_cast<Byte>(a + 1);
        }
    }
}

// A frame over rows top to top + entries + 1 and columns 20 to 60. The highlight row is 0x70
// inside the frame. For example, with top 8 and highlight 0 the highlight is row 9, and column 30
// of that row holds 'A' + 9 = 'J'.
void Box(Byte* cells, int top, int entries, int highlight) {
    for (int row = top; row <= top + entries + 1; ++row)
        for (int column = 20; column <= 60; ++column) {
            bool edge = row == top || row == top + entries + 1;
            Byte c = edge ? 196 : ' ';
            if (column == 20 || column == 60)
                c = edge ? (row == top ? (column == 20 ? 218 : 191) : (column == 20 ? 192 : 217)) : 179;
            Byte attribute = (!edge && row - top - 1 == highlight && column > 20 && column < 60) ? 0x70 : 0x0F;
            Put(cells, column, row, c, attribute);
            // The letter takes the attribute of its row, so a highlighted row's letter is
            // highlighted too.
            if (!edge && column == 30) Put(cells, column, row, static_cast<Byte>('A' + row), attribute);
        }
}

struct Step {
    // Character and attribute pairs, the same layout that UpdateCells reads.
    Byte cells[ScreenCellCount * 2];
    bool plain;
    int cursorColumn, cursorRow;
    bool visible;
    bool repaint;  // the terminal forgotten and repainted first
};

// Screens as the launcher shows them, then random changes of every kind.
std::vector<Step> Steps(unsigned seed) {
    std::vector<Step> steps;
    // Zero-initialised, so the first steps have no forced repaint and a cursor at 0,0.
    Step step{};
    for (int i = 0; i < ScreenCellCount; ++i) Put(step.cells, i % 80, i / 80, ' ', 0x07);
    step.plain = true;
    step.visible = true;
    steps.push_back(step);
    // Cells carry over from step to step, so each pushed screen is a change of the one before it.
    step.plain = false;
    step.visible = false;
    Backdrop(step.cells);
    steps.push_back(step);
    for (int highlight : {0, 1, 2, 1, 5, 0}) {
        Box(step.cells, 8, 6, highlight);
        step.cursorColumn = 22;
        // Keeps the cursor on the highlighted row, which is top + 1 + highlight.
        step.cursorRow = 9 + highlight;
        steps.push_back(step);
    }
    Random random{seed};
    const Byte characters[] = {'a', 'Q', ' ', 179, 196, 218, 217, 130, 219, '/', '"'};
    const Byte attributes[] = {0x07, 0x0F, 0x70, 0x2A, 0x19, 0x1C, 0x1F, 0x08, 0x4E, 0x17};
    for (int n = 0; n < 60; ++n) {
        // Every tenth random step changes up to 600 runs; the others change at most 40.
        int changes = 1 + static_cast<int>(random.Next(n % 10 == 9 ? 600 : 40));
        for (int i = 0; i < changes; ++i) {
            int index = static_cast<int>(random.Next(ScreenCellCount));
            // Runs are pulled toward the last cells of the screen and the last column of a row,
            // where the writer meets the window's right edge.
            if (random.Next(6) == 0) index = ScreenCellCount - 1 - static_cast<int>(random.Next(3));  // the corner
            if (random.Next(5) == 0) index = static_cast<int>(random.Next(25)) * 80 + 79;             // a row's end
            int run = 1 + static_cast<int>(random.Next(20));
            Byte character = characters[random.Next(sizeof characters)];
            Byte attribute = attributes[random.Next(sizeof attributes)];
            // A run continues onto the next row, and it stops at the last cell of the screen.
            for (int k = 0; k < run && index + k < ScreenCellCount; ++k)
                Put(step.cells, (index + k) % 80, (index + k) / 80, character, attribute);
        }
        step.cursorColumn = static_cast<int>(random.Next(80));
        step.cursorRow = static_cast<int>(random.Next(25));
        // The cursor is shown about one time in three, the screen is plain about one time in four,
        // and a forced repaint comes about one time in fifteen.
        step.visible = random.Next(3) == 0;
        step.plain = random.Next(4) == 0;
        step.repaint = random.Next(15) == 0;
        steps.push_back(step);
    }
    return steps;
}

// Runs the steps in a window of `columns` x `rows` and checks each screen.
void CheckSteps(const Terminal& terminal, int columns, int rows, bool utf8, bool ownColours, unsigned seed) {
    SCOPED_TRACE(std::string(terminal.type) + " " + std::to_string(columns) + "x" + std::to_string(rows) +
                 (utf8 ? " UTF-8" : " C") + (ownColours ? ", own colours" : ""));
    StartOn(terminal, ownColours);
    FieldPlacement field = PlaceField(columns, rows);
    ASSERT_TRUE(field.fits);
    // The layout must be set before the first repaint, so that cells are placed at the field's
    // offset in the window.
    SetCellLayout(field, columns, rows);
    Emulator emulator(rows, columns);
    bool plainWindow = true;
    RepaintWindow(plainWindow);
    int number = 0;
    for (const Step& step : Steps(seed)) {
        // Whenever the plain state changes, or a repaint is asked for, the writer forgets what it
        // thinks the terminal holds and repaints. Later updates then cannot rely on old output.
        if (step.repaint || step.plain != plainWindow) {
            ForgetTerminalState();
            plainWindow = step.plain;
            RepaintWindow(plainWindow);
        }
        UpdateCells(step.cells, step.plain, step.cursorColumn, step.cursorRow, step.visible);
        emulator.Feed(Sent);
        std::string shown;
        // ESC is shown as \E so that a failure message prints the bytes that were sent in readable
        // form.
        for (char c : Sent) shown += c == 27 ? std::string("\\E") : std::string(1, c);
        Sent.clear();
        ASSERT_EQ(Difference(emulator, step.cells, field, step.plain, utf8, step.cursorColumn, step.cursorRow), "")
            << "after step " << number << ", having sent: " << shown;
        // Nothing changed: nothing is sent.
        UpdateCells(step.cells, step.plain, step.cursorColumn, step.cursorRow, step.visible);
        ASSERT_EQ(Sent.size(), 0u) << "after step " << number;
        ++number;
    }
}

class CellWriter : public testing::TestWithParam<Terminal> {};

TEST_P(CellWriter, EveryScreenArrivesCellForCellInEveryLayout) {
    ASSERT_NE(setlocale(LC_ALL, "C.UTF-8"), nullptr);
    // The window sizes are: exactly the field, one row short of it, and a larger window where the
    // field is offset.
    for (auto [columns, rows] : {std::pair{80, 25}, {80, 24}, {97, 31}})
        CheckSteps(GetParam(), columns, rows, true, false, 7);
}

TEST_P(CellWriter, FramesThroughTheLineDrawingSetOutsideUtf8) {
    // Runs in the C locale with the terminal's own colours, so frames must come from the
    // line-drawing set and not from UTF-8.
    ASSERT_NE(setlocale(LC_ALL, "C"), nullptr);
    CheckSteps(GetParam(), 80, 25, false, true, 11);
    // Puts the UTF-8 locale back for the tests that follow.
    setlocale(LC_ALL, "C.UTF-8");
}

INSTANTIATE_TEST_SUITE_P(Terminals, CellWriter, testing::ValuesIn(Terminals),
                         [](const testing::TestParamInfo<Terminal>& info) {
                             std::string name = info.param.type;
                             // Test parameter names may not contain '-', so "xterm-256color"
                             // becomes "xterm_256color".
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// The size notice stands alone, in the terminal's default colours.
TEST(CellWriterNotice, NoticeCentredInPlainColours) {
    ASSERT_NE(setlocale(LC_ALL, "C.UTF-8"), nullptr);
    StartOn(Terminals[0]);
    // A 60x20 window cannot hold the field, so only the plain text is drawn.
    FieldPlacement field = PlaceField(60, 20);
    ASSERT_FALSE(field.fits);
    SetCellLayout(field, 60, 20);
    Emulator emulator(20, 60);
    RepaintWindow(true);
    WritePlainText(10, 25, "Too small");
    Byte cells[ScreenCellCount * 2] = {};
    // The empty cells are passed for a field that does not fit, and every cell in the row must
    // still read as default white on black.
    UpdateCells(cells, true, 0, 0, false);
    emulator.Feed(Sent);
    std::string row;
    for (int column = 0; column < 60; ++column) {
        char32_t c;
        int attribute;
        emulator.CellAt(column, 10, c, attribute);
        // The notice is ASCII, so narrowing each character to char keeps it intact.
        row += static_cast<char>(c);
        EXPECT_EQ(attribute, 0x07);
    }
    EXPECT_EQ(row.find("Too small"), 25u) << row;
}

// Before a child: attributes off, default colours, cursor shown.
TEST(CellWriterPen, ResetLeavesThePlainPen) {
    ASSERT_NE(setlocale(LC_ALL, "C.UTF-8"), nullptr);
    StartOn(Terminals[0]);
    SetCellLayout(PlaceField(80, 25), 80, 25);
    Emulator emulator(25, 80);
    Byte cells[ScreenCellCount * 2];
    Backdrop(cells);
    RepaintWindow(false);
    // Leaves the cursor at column 5 of row 5 after a coloured backdrop, so the raw 'x' added below
    // lands on a coloured cell.
    UpdateCells(cells, false, 5, 5, false);
    // After the reset, a byte written straight to the terminal must use the default colours
    // without bold, whatever the writer's last attribute was.
    ResetCellPen();
    Sent += "x";
    emulator.Feed(Sent);
    char32_t c;
    int attribute;
    emulator.CellAt(5, 5, c, attribute);
    EXPECT_EQ(c, U'x');
    VTermScreenCell cell{};
    vterm_screen_get_cell(emulator.screen, VTermPos{5, 5}, &cell);
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
    EXPECT_FALSE(cell.attrs.bold);
}

}  // namespace
