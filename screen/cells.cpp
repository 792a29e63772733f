// Screen cells and the backdrop. The screen is 80 columns by 25 rows, cell
// (column, row) at linear index row * 80 + column; row 0 is the top bar, rows
// 1 to 23 carry the repeating pattern text, row 24 is the help line.
#include "screen.h"

static const char HelpLineText[] = " Arrow keys=Move cursor. ENTER=Select. ESC=Exit. PG UP=Previous question again. ";
static const char PatternText[] = "KELMORATH \"Quendral\" / ";
static_assert(sizeof HelpLineText - 1 == ScreenColumns, "the help line fills row 24");

// The attribute after the last pattern colour starts the cycle again.
static const Byte PatternEndAttribute = 0x20;

// Writes one cell by linear index, so column 80 continues on the next row.
void PutCell(Byte character, Byte attribute, Byte column, Byte row) {
    WriteScreenCell(static_cast<Word>(row * ScreenColumns + column), character, attribute);
}

// Start line above end line: the adapter draws no cursor.
void HideCursor() { SetCursorShape(15, 0); }

// Top bar, help line, then the pattern running on across rows 1 to 23; each
// complete copy of the pattern text takes the next of seven colours.
void DrawBackdrop() {
    for (Byte column = 0; column < ScreenColumns; ++column) PutCell(' ', BarAttribute, column, 0);
    for (Byte column = 0; column < ScreenColumns; ++column)
        PutCell(static_cast<Byte>(HelpLineText[column]), BarAttribute, column, ScreenRows - 1);

    const Word patternLength = sizeof PatternText - 1;
    Byte column = 0;
    Byte row = 1;
    Word k = 1;
    Byte attribute = PatternFirstAttribute;
    do {
        PutCell(static_cast<Byte>(PatternText[k - 1]), attribute, column, row);
        ++column;
        if (column == ScreenColumns) {
            column = 0;
            ++row;
        }
        ++k;
        if (k == patternLength + 1) {
            k = 1;
            ++attribute;
            if (attribute == PatternEndAttribute) attribute = PatternFirstAttribute;
        }
    } while (row != ScreenRows - 1);

    PauseMs(140);
}
