// Attribute, glyph, key and text translations of the terminal platform.
#include "terminal_maps.h"

#include <curses.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "cp437.h"
#include "palette.h"

// PC colour to curses colour: bits 0 and 2 swapped.
short CursesColour(Byte pcColour) {
    return static_cast<short>(((pcColour & 1) << 2) | (pcColour & 2) | ((pcColour & 4) >> 2));
}

// Colours and video attributes for an attribute byte at a colour depth.
CellLook LookOfAttribute(Byte attribute, ColourDepth depth) {
    Byte foreground = attribute & 0x0F;
    Byte background = (attribute >> 4) & 0x07;
    bool bright = foreground >= 8;
    CellLook look{};
    if (depth == ColourNone) {
        // Dark backgrounds (black, blue) stay normal; the bars and the
        // highlight, on green and grey, stand out in reverse video.
        look.reverse = background > 1;
        look.bold = bright && !look.reverse;
        return look;
    }
    look.background = TerminalColourAt(depth, background);
    look.foreground = TerminalColourAt(depth, foreground);
    look.bold = bright && depth == Colour8;
    return look;
}

// Which of the six frame characters a CP437 code is.
FrameGlyph FrameGlyphOf(Byte character) {
    switch (character) {
    case 179:
        return FrameVertical;
    case 196:
        return FrameHorizontal;
    case 218:
        return FrameTopLeft;
    case 191:
        return FrameTopRight;
    case 192:
        return FrameBottomLeft;
    case 217:
        return FrameBottomRight;
    default:
        return NotFrame;
    }
}

// The Unicode glyph of a CP437 code.
wchar_t GlyphOf(Byte character) { return static_cast<wchar_t>(Cp437ToUnicode[character]); }

// The CP437 code of a Unicode character, or -1.
static int Cp437OfUnicode(wchar_t character) {
    if (character >= 32 && character < 127) return static_cast<int>(character);
    if (character < 32) return static_cast<int>(character);
    for (int code = 128; code < 256; ++code)
        if (Cp437ToUnicode[code] == static_cast<uint16_t>(character) && character <= 0xFFFF) return code;
    return -1;
}

// Scan codes of the keys curses reports by code; 0 for keys a PC lacks.
static Byte ScanCodeOf(unsigned key) {
    switch (key) {
    case KEY_UP:
        return ScanUp;
    case KEY_DOWN:
        return ScanDown;
    case KEY_PPAGE:
    case KEY_A3:
        return ScanPageUp;
    case KEY_NPAGE:
    case KEY_C3:
        return ScanPageDown;
    case KEY_HOME:
    case KEY_A1:
        return ScanHome;
    case KEY_END:
    case KEY_C1:
        return ScanEnd;
    case KEY_LEFT:
        return ScanLeft;
    case KEY_RIGHT:
        return ScanRight;
    case KEY_IC:
        return ScanInsert;
    case KEY_DC:
        return ScanDelete;
    default:
        if (key >= static_cast<unsigned>(KEY_F(1)) && key <= static_cast<unsigned>(KEY_F(10)))
            return static_cast<Byte>(ScanF1 + (key - KEY_F(1)));
        return 0;
    }
}

// Key bytes as the PC keyboard gives them.
int PcKeyBytes(bool isKeyCode, unsigned key, Byte out[2]) {
    if (isKeyCode) {
        if (key == KEY_ENTER) {
            out[0] = KeyEnter;
            return 1;
        }
        if (key == KEY_BACKSPACE) {
            out[0] = KeyBackspace;
            return 1;
        }
        Byte scan = ScanCodeOf(key);
        if (scan == 0) return 0;
        out[0] = KeyExtended;
        out[1] = scan;
        return 2;
    }
    if (key == '\r' || key == '\n') {
        out[0] = KeyEnter;
        return 1;
    }
    if (key == 127 || key == 8) {
        out[0] = KeyBackspace;
        return 1;
    }
    // A NUL byte would read as the start of an extended key: drop it.
    if (key == 0) return 0;
    int code = Cp437OfUnicode(static_cast<wchar_t>(key));
    if (code < 0) return 0;
    out[0] = static_cast<Byte>(code);
    return 1;
}

// True when the bytes after ESC form a whole sequence.
bool EscapeSequenceComplete(const int* sequence, size_t length) {
    if (length == 0) return false;
    int first = sequence[0];
    int last = sequence[length - 1];
    if (last < 0x20 || last > 0x7E) return true;  // a control byte or key code ends whatever came before
    if (first == 'O') return length >= 2;
    if (first != '[') return true;  // an Alt chord: ESC and one key
    if (length == 1) return false;
    if (length == 2 && last == '[') return false;  // the Linux console's ESC [ [ A form
    return last >= 0x40;                           // CSI final byte
}

const KeySequence KeySequences[] = {
    // Cursor keys, both forms.
    {"\033[A", KEY_UP},
    {"\033OA", KEY_UP},
    {"\033[B", KEY_DOWN},
    {"\033OB", KEY_DOWN},
    {"\033[C", KEY_RIGHT},
    {"\033OC", KEY_RIGHT},
    {"\033[D", KEY_LEFT},
    {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},
    {"\033OH", KEY_HOME},
    {"\033[F", KEY_END},
    {"\033OF", KEY_END},
    {"\033[5~", KEY_PPAGE},
    {"\033[6~", KEY_NPAGE},
    // The keypad in application mode.
    {"\033OM", KEY_ENTER},
    {"\033Ox", KEY_UP},
    {"\033Or", KEY_DOWN},
    {"\033Ot", KEY_LEFT},
    {"\033Ov", KEY_RIGHT},
    {"\033Ow", KEY_A1},
    {"\033Oy", KEY_A3},
    {"\033Oq", KEY_C1},
    {"\033Os", KEY_C3},
};
const size_t KeySequenceCount = sizeof KeySequences / sizeof KeySequences[0];

// The field's place: whole and centred, without row 23 in 24 rows, or not at all.
FieldPlacement PlaceField(int width, int height) {
    FieldPlacement placement{false, 0, 0, -1};
    if (width < ScreenColumns || height < FieldMinimumRows) return placement;
    placement.fits = true;
    placement.left = (width - ScreenColumns) / 2;
    if (height >= ScreenRows)
        placement.top = (height - ScreenRows) / 2;
    else
        placement.leftOutRow = LeftOutFieldRow;
    return placement;
}

// Field row to window row; -1 for the row left out.
int WindowRowOf(const FieldPlacement& placement, int row) {
    if (placement.leftOutRow < 0 || row < placement.leftOutRow) return placement.top + row;
    if (row == placement.leftOutRow) return -1;
    return placement.top + row - 1;
}

// Field row to window row for the cursor.
int CursorWindowRowOf(const FieldPlacement& placement, int row) {
    if (row == placement.leftOutRow) return WindowRowOf(placement, row + 1);
    return WindowRowOf(placement, row);
}

// Wraps `text` (words between single blanks) into lines of at most `width`
// characters, breaking a word only when it is wider than a line; stores at
// most `maxLines` lines and returns how many the whole text needs.
static int WrapText(const char* text, int width, SizeNotice& notice, int maxLines) {
    int needed = 0;
    auto emit = [&](const char* start, int length) {
        if (needed < maxLines) {
            memcpy(notice.text[needed], start, static_cast<size_t>(length));
            notice.text[needed][length] = 0;
        }
        ++needed;
    };
    const char* lineStart = text;
    int lineLength = 0;
    const char* word = text;
    while (*word != 0) {
        int length = 0;
        while (word[length] != 0 && word[length] != ' ') ++length;
        const char* after = word[length] == ' ' ? word + length + 1 : word + length;
        if (lineLength > 0 && lineLength + 1 + length <= width) {
            lineLength += 1 + length;
        } else {
            if (lineLength > 0) emit(lineStart, lineLength);
            while (length > width) {
                emit(word, width);
                word += width;
                length -= width;
            }
            lineStart = word;
            lineLength = length;
        }
        word = after;
    }
    if (lineLength > 0) emit(lineStart, lineLength);
    return needed;
}

// The notice, in the longest form the window can show.
void LayOutSizeNotice(int width, int height, SizeNotice& notice) {
    notice.count = 0;
    if (width <= 0 || height <= 0) return;
    int lineWidth = width < SizeNoticeMaxWidth ? width : SizeNoticeMaxWidth;
    int maxLines = height < SizeNoticeMaxLines ? height : SizeNoticeMaxLines;
    char forms[4][96];  // room for any window size; WrapText fits the lines
    snprintf(forms[0], sizeof forms[0], "Needs %dx%d, window is %dx%d: enlarge it (ESC leaves)", ScreenColumns,
             FieldMinimumRows, width, height);
    snprintf(forms[1], sizeof forms[1], "Needs %dx%d, window is %dx%d (ESC leaves)", ScreenColumns, FieldMinimumRows,
             width, height);
    snprintf(forms[2], sizeof forms[2], "Needs %dx%d (ESC leaves)", ScreenColumns, FieldMinimumRows);
    snprintf(forms[3], sizeof forms[3], "%dx%d, ESC leaves", ScreenColumns, FieldMinimumRows);
    for (const char* form : forms) {
        int needed = WrapText(form, lineWidth, notice, maxLines);
        notice.count = needed < maxLines ? needed : maxLines;
        if (needed <= maxLines) return;
    }
}

// The report of a failed console operation.
void FormatRuntimeError(Word status, unsigned long place, char* out, size_t size) {
    snprintf(out, size, "Runtime error %03u at %04lX:%04lX.", static_cast<unsigned>(status), (place >> 16) & 0xFFFF,
             place & 0xFFFF);
}

// The locale's bytes for CP437 `character`; "?" when the locale lacks it.
static size_t EncodeGlyph(Byte character, char* out) {
    if (character >= 32 && character < 127) {
        out[0] = static_cast<char>(character);
        return 1;
    }
    mbstate_t state;
    memset(&state, 0, sizeof state);
    size_t n = wcrtomb(out, GlyphOf(character), &state);
    if (n == static_cast<size_t>(-1) || n == 0) {
        out[0] = '?';
        return 1;
    }
    return n;
}

// Console bytes as plain text.
size_t PlainConsoleText(const Byte* text, size_t length, bool toTerminal, bool& pendingReturn, char* out, size_t size) {
    size_t used = 0;
    char glyph[1 + MB_LEN_MAX];
    for (size_t i = 0; i < length; ++i) {
        Byte c = text[i];
        size_t n = 0;
        if (pendingReturn && c != 10 && toTerminal) glyph[n++] = '\r';
        pendingReturn = false;
        switch (c) {
        case 13:
            pendingReturn = true;
            break;
        case 10:
            glyph[n++] = '\n';
            break;
        case 7:
        case 8:
            if (toTerminal) glyph[n++] = static_cast<char>(c);
            break;
        default:
            n += EncodeGlyph(c, glyph + n);
            break;
        }
        if (used + n > size) break;
        memcpy(out + used, glyph, n);
        used += n;
    }
    return used;
}
