// The console over the text screen: characters go straight into display
// memory at the BIOS cursor in the current colours, the whole screen scrolls
// through the BIOS, the bell goes through the BIOS teletype. Nothing passes
// through the standard output handle, so redirection captures nothing.
// Also the video mode.
#include "console_colours.h"
#include "console_line.h"
#include "dos_platform.h"

// Where the console writes: the active page of the current text mode.
struct ConsolePage {
    uint16_t segment;  // display memory: B000 in the monochrome mode 7, else B800
    uint16_t start;    // offset of the active page
    Byte page;
    Byte columns;
    Byte rows;
    Byte column;
    Byte row;
};

// Reads the page, its size and the cursor from the BIOS data area.
static void FindConsolePage(ConsolePage& p) {
    p.segment = FarRead8(BiosData, 0x49) == 7 ? 0xB000 : ColourText;
    p.start = FarRead16(BiosData, 0x4E);
    p.page = FarRead8(BiosData, 0x62) & 7;
    p.columns = FarRead8(BiosData, 0x4A);
    if (p.columns == 0) p.columns = ScreenColumns;
    Byte lastRow = FarRead8(BiosData, 0x84);
    p.rows = lastRow != 0 ? static_cast<Byte>(lastRow + 1) : ScreenRows;
    uint16_t cursor = FarRead16(BiosData, static_cast<uint16_t>(0x50 + p.page * 2));
    p.column = static_cast<Byte>(cursor & 0xFF);
    p.row = static_cast<Byte>(cursor >> 8);
    if (p.column >= p.columns) p.column = static_cast<Byte>(p.columns - 1);
    if (p.row >= p.rows) p.row = static_cast<Byte>(p.rows - 1);
}

// Moves the BIOS cursor of `page`.
void PlaceCursor(Byte page, Byte column, Byte row) {
    DosRegisters r = RegistersWithAx(0x0200);
    r.bx = static_cast<uint32_t>(page) << 8;
    r.dx = (static_cast<uint32_t>(row) << 8) | column;
    CallVideo(r);
}

// Scrolls the active page up by `lines` (0: blanks it), new lines in the current colours.
static void ScrollUp(Byte lines, Byte columns, Byte rows) {
    DosRegisters r = RegistersWithAx(0x0600u | lines);
    r.bx = static_cast<uint32_t>(CurrentAttribute) << 8;
    r.cx = 0;
    r.dx = (static_cast<uint32_t>(rows - 1) << 8) | static_cast<Byte>(columns - 1);
    CallVideo(r);
}

// Sounds the bell through the BIOS teletype, which takes no cell.
static void Bell(Byte page) {
    DosRegisters r = RegistersWithAx(0x0E07);
    r.bx = static_cast<uint32_t>(page) << 8;
    CallVideo(r);
}

// One console character at the page's cursor.
static void PutConsoleChar(ConsolePage& p, Byte character) {
    switch (character) {
    case 7:
        Bell(p.page);
        return;
    case 8:
        if (p.column > 0) --p.column;
        return;
    case 13:
        p.column = 0;
        return;
    case 10:
        break;
    default:
        FarWrite16(p.segment, static_cast<uint16_t>(p.start + (p.row * p.columns + p.column) * 2),
                   static_cast<uint16_t>(character | (CurrentAttribute << 8)));
        if (++p.column < p.columns) return;
        p.column = 0;
        break;
    }
    if (p.row + 1 < p.rows)
        ++p.row;
    else
        ScrollUp(1, p.columns, p.rows);
}

// Writes the bytes at the cursor and leaves the cursor behind them.
void WriteConsoleBytes(const Byte* text, Word length) {
    CheckBreak();
    ConsolePage p;
    FindConsolePage(p);
    for (Word i = 0; i < length; ++i) PutConsoleChar(p, text[i]);
    PlaceCursor(p.page, p.column, p.row);
}

void ConsoleWrite(const ShortString& text) { WriteConsoleBytes(text.chars + 1, StringLength(text)); }

void ConsoleWriteChar(Byte character) { WriteConsoleBytes(&character, 1); }

// The text and a line end.
void ConsoleWriteLine(const ShortString& text) {
    WriteConsoleBytes(text.chars + 1, StringLength(text));
    static const Byte LineEnd[2] = {13, 10};
    WriteConsoleBytes(LineEnd, 2);
}

// Display memory cannot refuse a write, so there is no failure to check.
void SetConsoleCheck(bool) {}

// Echoes what ConsoleReadLine reads.
void EchoConsoleBytes(const Byte* bytes, Word count) { WriteConsoleBytes(bytes, count); }

// Reads and drops a line from the BIOS keyboard, echoing it at the cursor.
void ConsoleReadLine() { EditConsoleLine(); }

// Takes the current colours from the cell under the cursor, blink cleared.
void TakeColoursAtCursor() {
    DosRegisters r = RegistersWithAx(0x0800);
    r.bx = static_cast<uint32_t>(FarRead8(BiosData, 0x62) & 7) << 8;
    CallVideo(r);
    CurrentAttribute = static_cast<Byte>((r.ax >> 8) & 0x7F);
}

// Blanks the page through the BIOS in the current colours; cursor to the top left.
void ClearScreen() {
    ConsolePage p;
    FindConsolePage(p);
    ScrollUp(0, p.columns, p.rows);
    PlaceCursor(p.page, 0, 0);
}

// BIOS video mode 3: 80x25 colour text, cleared, the standard cursor.
void SetTextMode3() {
    DosRegisters r = RegistersWithAx(0x0003);
    CallVideo(r);
}

// The current BIOS video mode, without the "keep memory" bit.
static Byte VideoMode() {
    DosRegisters r = RegistersWithAx(0x0F00);
    CallVideo(r);
    return static_cast<Byte>(r.ax & 0x7F);
}

// Sets mode 3 unless a text mode (0 to 3, or 7) is on.
void EnsureTextMode() {
    Byte mode = VideoMode();
    if (mode > 3 && mode != 7) SetTextMode3();
}

// Sets mode 3 unless it is on with its 25 rows (a child may leave any mode).
void EnsureTextMode3() {
    if (VideoMode() != 3 || FarRead8(BiosData, 0x84) != ScreenRows - 1) SetTextMode3();
}
