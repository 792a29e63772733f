// Pure translations between the PC's terms and the terminal's: attribute
// bytes to curses colours and attributes, code page 437 characters to
// glyphs, curses keys to PC key bytes, and the fixed texts the terminal
// platform prints. Nothing here touches the terminal.
#pragma once

#include <stddef.h>
#include <wchar.h>

#include "platform.h"

// What the terminal can show: no colour, 8 colours (bright foreground as
// bold), or 16 or more (bright foreground as colours 8-15).
enum ColourDepth : Byte { ColourNone, Colour8, Colour16 };

// How one attribute byte is drawn. Colours are curses colour numbers; in
// monochrome they are unused and only bold and reverse count.
struct CellLook {
    short foreground;
    short background;
    bool bold;
    bool reverse;
};

// The curses colour of PC colour 0-7 (bits 0 and 2 swapped: PC blue 1 is curses blue 4).
short CursesColour(Byte pcColour);

// The look of `attribute` at the given colour depth; blink (bit 7) is dropped.
CellLook LookOfAttribute(Byte attribute, ColourDepth depth);

// The six single-line frame characters, drawn through curses' line set.
enum FrameGlyph : Byte {
    NotFrame,
    FrameVertical,
    FrameHorizontal,
    FrameTopLeft,
    FrameTopRight,
    FrameBottomLeft,
    FrameBottomRight
};

// Which frame glyph CP437 `character` is, or NotFrame.
FrameGlyph FrameGlyphOf(Byte character);

// The Unicode character shown for CP437 `character`.
wchar_t GlyphOf(Byte character);

// The CP437 code of a typed Unicode character; -1 when there is none.
int Cp437OfUnicode(wchar_t character);

// The PC key bytes for one key read through curses: `isKeyCode` tells a
// curses key code (KEY_*) from a typed character. Writes 0, 1 or 2 bytes to
// `out` and returns how many (0: the key means nothing on a PC keyboard).
int PcKeyBytes(bool isKeyCode, unsigned key, Byte out[2]);

// Where an escape sequence that curses did not know ends. `sequence` holds
// the bytes after ESC read so far; returns true when they form a whole
// sequence (CSI parameters up to a final byte, SS3 and one more byte, or an
// Alt chord's single key).
bool EscapeSequenceComplete(const int* sequence, size_t length);

// "Needs 80x25, window is CxR: enlarge it" as a NUL-terminated text.
void FormatSizeNotice(int width, int height, char* out, size_t size);

// "Runtime error NNN at SSSS:OOOO." with `place` split into two 16-bit halves.
void FormatRuntimeError(Word status, unsigned long place, char* out, size_t size);

// Console bytes as plain text for a line-oriented output: CR LF becomes a
// newline; a lone CR, backspace and bell are kept only for a terminal; other
// characters are encoded in the locale's character set ("?" when it has
// none). `pendingReturn` carries a CR across calls. Writes at most `size`
// bytes to `out` and returns how many.
size_t PlainConsoleText(const Byte* text, size_t length, bool toTerminal, bool& pendingReturn, char* out, size_t size);
