// The setup screen's cells and the cursor: the cell buffer of text_screen.h,
// shown by the terminal mechanics whenever the program waits.
#include "text_screen.h"
#include "tty.h"

// Writes one cell of the buffer; shown at the next wait.
void WriteScreenCell(Word index, Byte character, Byte attribute) {
    if (index >= ScreenCellCount) return;
    ShowSetupScreen();
    ScreenCells[index * 2] = character;
    ScreenCells[index * 2 + 1] = attribute;
}

// Hides the cursor when the start line is below the end line.
void SetCursorShape(Byte startLine, Byte endLine) { WantCursor(startLine <= endLine); }

// Moves the cursor within the field.
void SetCursorPosition(Byte column, Byte row) {
    CursorColumn = column < ScreenColumns ? column : ScreenColumns - 1;
    CursorRow = row < ScreenRows ? row : ScreenRows - 1;
}
