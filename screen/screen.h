// The setup screen's drawing: cells written straight into the 80x25 colour
// text screen (never through the console), the patterned backdrop, and the
// choice box with its keys. Positions are (column, row) from 0; an attribute
// byte holds the foreground in bits 0-3 and the background in bits 4-6.
#pragma once

#include "platform.h"

const Byte BarAttribute = 0x2A;           // light green on green: top bar, help line, titles
const Byte PatternFirstAttribute = 0x19;  // light blue on blue; 0x19 to 0x1F cycle
const Byte BoxAttribute = 0x0F;           // white on black: frame and entries
const Byte HighlightAttribute = 0x70;     // black on light grey

// BoxCommand values.
const Byte CommandRunning = '.';
const Byte CommandAccept = 'P';
const Byte CommandLeave = 'F';
const Byte CommandBack = 'U';

// One cell at linear index row * 80 + column (so column 80 is the next row's
// column 0); no clamping. Neither moves the cursor nor scrolls.
void PutCell(Byte character, Byte attribute, Byte column, Byte row);

// Switches the text cursor off; its position stays.
void HideCursor();

// Repaints all 2000 cells (top bar, pattern, help line), then pauses 140 ms.
void DrawBackdrop();

// Shows `count` entries of `list` in a centred frame with `title` (50
// characters) in the top bar, highlight on `selected`, and reads keys until
// ENTER ('P', stores the index in `selected`), ESC ('F') or PG UP ('U',
// refused on a list of 8 entries). The result is left in `command`.
void RunChoiceBox(const ShortString list[], Byte count, Byte& selected, const ShortString& title, Byte& command);

// Draws the highlighted row of the running box in plain colours.
void DrawItemPlain();
