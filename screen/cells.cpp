// Screen cells and the backdrop.
#include "screen.h"

void PutCell(Byte character, Byte attribute, Byte column, Byte row) {
    WriteScreenCell(static_cast<Word>(row * ScreenColumns + column), character, attribute);
}

void HideCursor() { SetCursorShape(15, 0); }

void DrawBackdrop() {}
