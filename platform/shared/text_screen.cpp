// Console output onto the in-memory text screen.
#include "text_screen.h"

// Two bytes per cell, character then attribute, row-major, as the header describes.
Byte ScreenCells[ScreenCellCount * 2];
Byte CursorColumn;
Byte CursorRow;

static void BlankRow(Byte row, Byte attribute) {
    for (Word i = 0; i < ScreenColumns; ++i) {
        ScreenCells[(row * ScreenColumns + i) * 2] = ' ';
        ScreenCells[(row * ScreenColumns + i) * 2 + 1] = attribute;
    }
}

void ClearCells(Byte attribute) {
    for (Byte row = 0; row < ScreenRows; ++row) BlankRow(row, attribute);
    CursorColumn = 0;
    CursorRow = 0;
}

// On the bottom row every row moves up one by copying bytes forward (3840 for 80x25), and the
// freed bottom row is blanked in the current colours; the cursor stays on the bottom row.
static void NextLine() {
    if (CursorRow + 1 < ScreenRows) {
        ++CursorRow;
        return;
    }
    for (Word i = 0; i < (ScreenCellCount - ScreenColumns) * 2; ++i)
        ScreenCells[i] = ScreenCells[i + ScreenColumns * 2];
    BlankRow(ScreenRows - 1, CurrentAttribute);
}

// The bell leaves the cursor alone; backspace only moves left, stops at column 0 and erases
// nothing.
bool WriteConsoleCell(Byte character) {
    switch (character) {
    case 7:
        return true;
    case 8:
        if (CursorColumn > 0) --CursorColumn;
        return false;
    case 10:
        NextLine();
        return false;
    case 13:
        CursorColumn = 0;
        return false;
    default:
        break;
    }
    Word index = (CursorRow * ScreenColumns + CursorColumn) * 2;
    ScreenCells[index] = character;
    ScreenCells[index + 1] = CurrentAttribute;
    // Writing into the last column wraps to column 0 of the next line, scrolling when on the
    // bottom row.
    if (++CursorColumn == ScreenColumns) {
        CursorColumn = 0;
        NextLine();
    }
    return false;
}
