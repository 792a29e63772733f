// The 80x25 colour text screen as display memory: 4000 bytes, character then
// attribute for each cell, row-major. Shared by the platforms that keep the
// screen in memory; the console writes into it at the cursor.
#pragma once

#include "console_colours.h"
#include "platform.h"

extern Byte ScreenCells[ScreenCellCount * 2];
extern Byte CursorColumn;
extern Byte CursorRow;

// Every cell a space in `attribute`; cursor to the top left.
void ClearCells(Byte attribute);

// One console character at the cursor: CR, LF (scrolling at the bottom),
// BS, and 7 which takes no cell. Returns true for the bell.
bool WriteConsoleCell(Byte character);
