// Pure translations between the PC's terms and the terminal's: attribute
// bytes to curses colours and attributes, code page 437 characters to
// glyphs, curses keys to PC key bytes, and the fixed texts the terminal
// platform prints. Nothing here touches the terminal.
#pragma once

#include <stddef.h>
#include <wchar.h>

#include "platform.h"

// How the terminal shows the setup screen's colours (tty/palette.h): no
// colour; its own 8 colours (bright foreground as bold) or 16; the nearest
// entries of the 256-colour palette to the PC's colours; or the PC's
// colours exactly as RGB values.
enum ColourDepth : Byte { ColourNone, Colour8, Colour16, Colour256, ColourDirect };

// How one attribute byte is drawn. Colours are the terminal's colour
// numbers (tty/palette.h); in monochrome they are unused and only bold and
// reverse count.
struct CellLook {
    int foreground;
    int background;
    bool bold;
    bool reverse;
};

// Light grey on black: the PC's plain text colours.
const Byte PlainAttribute = 0x07;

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

// The PC key bytes for one key read through curses: `isKeyCode` tells a
// curses key code (KEY_*) from a typed character. Writes 0, 1 or 2 bytes to
// `out` and returns how many (0: the key means nothing on a PC keyboard).
int PcKeyBytes(bool isKeyCode, unsigned key, Byte out[2]);

// Where an escape sequence that curses did not know ends. `sequence` holds
// the bytes after ESC read so far (a curses key code is above 0xFF);
// returns true when they form a whole sequence (CSI parameters up to a final
// byte, SS3 and one more byte, or an Alt chord's single key).
bool EscapeSequenceComplete(const int* sequence, size_t length);

// Key sequences decoded on every terminal type, whatever its description
// holds: the cursor and page keys in both the forms terminals send (CSI, and
// SS3 in cursor key mode), and the keypad in application mode, which tmux
// and screen do not describe: its ENTER, and its digits as the keys printed
// on them (8 up, 2 down, 9 PG UP, 3 PG DN, ...), as curses reads the corner
// keys of the keypad where the description has them.
struct KeySequence {
    const char* bytes;
    int key;  // a curses key code
};
extern const KeySequence KeySequences[];
extern const size_t KeySequenceCount;

// Where the 80x25 field goes in a window `width` columns wide and `height`
// rows high. A window of 25 rows or more shows the whole field, centred both
// ways. One of exactly 24 rows leaves out row 23, the last row of the
// backdrop's pattern, which holds neither a choice box nor the cursor: rows
// 0-22 go to the window's rows 0-22 and the help line (row 24) to its row
// 23; the field is centred across. A smaller window cannot show the field
// (`fits` false).
struct FieldPlacement {
    bool fits;
    int left;
    int top;
    int leftOutRow;  // the field row not shown, -1 when none
};
const int LeftOutFieldRow = 23;
const int FieldMinimumRows = 24;
FieldPlacement PlaceField(int width, int height);

// The window row that shows field row `row`; -1 for the row left out.
int WindowRowOf(const FieldPlacement& placement, int row);
// The window row for the cursor on field row `row`; on the row left out,
// the window row that shows the field row after it.
int CursorWindowRowOf(const FieldPlacement& placement, int row);

// The notice shown while the window is too small, "Needs 80x24, window is
// CxR: enlarge it (ESC leaves)", laid out for a window `width` columns wide
// and `height` rows high: wrapped at blanks into at most `height` lines of
// at most `width` characters. Where it does not fit, a shorter form that
// still gives the size needed and the way out is taken ("Needs 80x24, window
// is CxR (ESC leaves)", "Needs 80x24 (ESC leaves)", "80x24, ESC leaves");
// the last is cut to the window when even it does not fit. Each line is a
// NUL-terminated text.
const int SizeNoticeMaxLines = 8;
const int SizeNoticeMaxWidth = 63;
struct SizeNotice {
    int count;  // lines
    char text[SizeNoticeMaxLines][SizeNoticeMaxWidth + 1];
};
void LayOutSizeNotice(int width, int height, SizeNotice& notice);

// "Runtime error NNN at SSSS:OOOO." with `place` split into two 16-bit halves.
void FormatRuntimeError(Word status, unsigned long place, char* out, size_t size);

// Console bytes as plain text for a line-oriented output: CR LF becomes a
// newline; a lone CR, backspace and bell are kept only for a terminal; other
// characters are encoded in the locale's character set ("?" when it has
// none). `pendingReturn` carries a CR across calls. Writes at most `size`
// bytes to `out` and returns how many.
size_t PlainConsoleText(const Byte* text, size_t length, bool toTerminal, bool& pendingReturn, char* out, size_t size);
