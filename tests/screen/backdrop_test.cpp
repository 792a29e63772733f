/*
 * Checks the setup backdrop drawn over a scribbled text screen: it is compared with a stored
 * picture, drawn twice to show it repaints every cell identically, and each draw adds a 140 ms
 * pause to the script. Individual cells pin down the repeating pattern and its colour cycle, and a
 * last test checks that linear-index cell writes neither move the cursor nor scroll.
 */
#include "screen.h"
#include "screen_picture.h"
#include "test_support.h"
#include "text_screen.h"

using Backdrop = ScriptedTest;

namespace {
// Leaves something in every cell, so that a repaint has to cover it all.
void ScribbleOverScreen() {
    // Letters cycle a to z along the linear index, all in one attribute, so any cell the backdrop
    // misses stays visible.
    for (Word i = 0; i < ScreenCellCount; ++i) WriteScreenCell(i, static_cast<Byte>('a' + i % 26), 0x4E);
}
}  // namespace

TEST_F(Backdrop, CoversWhateverWasThereWithTheSameScreenEveryTime) {
    SetTextMode3();
    ScribbleOverScreen();
    DrawBackdrop();
    const std::string expected = ReadPictureFile("screen/pictures/backdrop.txt");
    ASSERT_FALSE(expected.empty());
    std::string first = ScriptedScreenPicture();
    EXPECT_TRUE(first == expected) << PictureDifference(expected, first);
    EXPECT_EQ(ScriptPausedMs(), 140u);

    DrawBackdrop();
    std::string second = ScriptedScreenPicture();
    EXPECT_TRUE(second == expected) << PictureDifference(expected, second);
    // Pauses accumulate over the script, so two draws give 2 × 140.
    EXPECT_EQ(ScriptPausedMs(), 280u);
}

TEST_F(Backdrop, PatternRunsOnAcrossRowsAndChangesColourOnlyAfterACompleteCopy) {
    SetTextMode3();
    DrawBackdrop();
    struct Cell {
        Byte column, row, character, attribute;
    };
    // Each copy of the pattern takes 23 cells starting at row 1, column 0: copy 3 starts at index
    // 69 and runs to 91, which is row 2, column 11. The attributes cycle through 0x19 to 0x1F, so
    // copy 7 (index 161, row 3, column 1) is 0x19 again. The 80 copies fill exactly the 1840 cells
    // of rows 1 to 23, and copy 79 is 0x1B because 79 mod 7 is 2.
    const Cell cells[] = {
        {0, 0, ' ', 0x2A},   {79, 0, ' ', 0x2A},                        // top bar
        {0, 24, ' ', 0x2A},  {1, 24, 'A', 0x2A},  {79, 24, ' ', 0x2A},  // help line
        {0, 1, 'K', 0x19},   {22, 1, ' ', 0x19},  {23, 1, 'K', 0x1A},   // copies 0 and 1
        {68, 1, ' ', 0x1B},  {69, 1, 'K', 0x1C},  {79, 1, '"', 0x1C},   // copy 3 starts near the row end
        {0, 2, 'Q', 0x1C},   {11, 2, ' ', 0x1C},  {12, 2, 'K', 0x1D},   // ... and ends on the next row
        {1, 3, 'K', 0x19},   {0, 3, ' ', 0x1F},                         // copy 7 is in the first colour again
        {79, 23, ' ', 0x1B}, {78, 23, '/', 0x1B},                       // closing space of copy 79
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(ScreenChar(c.column, c.row), c.character) << "(" << int(c.column) << ", " << int(c.row) << ")";
        EXPECT_EQ(ScreenAttr(c.column, c.row), c.attribute) << "(" << int(c.column) << ", " << int(c.row) << ")";
    }
    std::string help;
    for (Byte column = 0; column < 80; ++column) help += static_cast<char>(ScreenChar(column, 24));
    EXPECT_EQ(help, " Arrow keys=Move cursor. ENTER=Select. ESC=Exit. PG UP=Previous question again. ");
}

TEST_F(Backdrop, CellsGoByLinearIndexWithoutMovingTheCursor) {
    SetTextMode3();
    SetCursorPosition(5, 7);
    // Column 80 of row 0 is linear index 80, so it lands on row 1, column 0 instead of being
    // clipped.
    PutCell('x', 0x1E, 80, 0);
    EXPECT_EQ(ScreenChar(0, 1), 'x');
    EXPECT_EQ(ScreenAttr(0, 1), 0x1E);
    // The last cell of the screen, written without the scroll a console write there would cause.
    PutCell('z', 0x0F, 79, 24);
    EXPECT_EQ(ScreenChar(79, 24), 'z');
    EXPECT_EQ(ScreenChar(0, 0), ' ');  // no scroll
    HideCursor();
    EXPECT_TRUE(ScriptCursorHidden());
    EXPECT_EQ(CursorColumn, 5);
    EXPECT_EQ(CursorRow, 7);
    EXPECT_EQ(ScriptCellWritesOutside(), 0);
}
