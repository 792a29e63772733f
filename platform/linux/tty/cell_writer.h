// The screen output: the 80x25 field of cells (character and attribute
// byte, as text_screen.h keeps them) sent to the terminal as the least bytes
// the change needs, from the terminal's own terminfo strings.
//
// The writer keeps the cells as last sent, where the terminal's cursor is
// and its current look (the "pen"). An update sends only the cells that
// differ, each run reached by the cheapest cursor move (cup, home, vpa, hpa,
// cud/cud1, cuu/cuu1, cuf/cuf1, cub/cub1, cr, or writing over a few
// unchanged cells) and drawn after the cheapest change of look (sgr0, bold,
// rev, setaf, setab, op, smacs/rmacs: only what differs); a run of one
// character in one look may go out repeated (rep) or, for blanks, erased
// (ech, el) where that is shorter. The pen is left as it is between
// updates; ResetCellPen puts it back to plain before the terminal is handed
// to anyone else.
//
// Characters are code page 437, shown in the locale's encoding: UTF-8 where
// the locale is, otherwise the six frame characters through the terminal's
// line-drawing set (acsc, smacs/rmacs) and everything else as far as the
// locale has it ("?" where it has not).
//
// Needs the terminal description loaded (setupterm or newterm). Nothing is
// allocated: the cells, the output and every capability live in fixed arrays.
#pragma once

#include <stddef.h>

#include "platform.h"
#include "terminal_maps.h"

// Where the bytes go; by default standard output, written as they come.
using CellOutput = void (*)(const char* bytes, size_t count);

// Reads the capabilities of the loaded terminal description and the
// locale's encoding. `depth` is how colours are shown; `defaultColours`
// whether plain text may use the terminal's own default colours.
void StartCellWriter(ColourDepth depth, bool defaultColours, CellOutput output = nullptr);

// The window's size and where the field lies in it (PlaceField).
void SetCellLayout(const FieldPlacement& field, int width, int height);

// Clears the whole window and forgets what it showed: blanks in plain
// light grey on black (`plain`: in the terminal's default colours where
// allowed). The field's cells go out at the next update.
void RepaintWindow(bool plain);

// Writes `text` (ASCII) at window cell (`row`, `column`) in the plain look,
// cut at the window's edge; for the notice shown where the field does not fit.
void WritePlainText(int row, int column, const char* text);

// Sends what differs between `cells` (80x25, character and attribute per
// cell) and the cells as last sent, then puts the cursor on field cell
// (`column`, `row`) and shows or hides it. `plain`: light grey on black is
// drawn in the terminal's default colours. Everything goes out before it
// returns.
void UpdateCells(const Byte* cells, bool plain, int column, int row, bool cursorVisible);

// The terminal's pen, cursor and contents are no longer known (after a child
// or a stop); the next RepaintWindow and update draw everything.
void ForgetTerminalState();

// Puts the pen back to plain (attributes off, default colours, normal
// character set) and shows the cursor, then sends it all out. Used before
// the terminal is handed to a child or given back.
void ResetCellPen();

// Sends a capability string of the terminal description (padding worked
// out) with the writer's output, after everything before it.
void SendCapability(const char* value);

// Sends what is waiting in the output.
void FlushCellOutput();
