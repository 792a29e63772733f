// The cell-difference writer: the least bytes for a change of the field,
// from the terminal's terminfo strings.
#include "cell_writer.h"

#include <curses.h>
#include <errno.h>
#include <langinfo.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>
#include <wchar.h>

namespace {

// ---- The capabilities ----

struct Capabilities {
    const char* cup;
    const char* home;
    const char* vpa;
    const char* hpa;
    const char* cud;
    const char* cud1;
    const char* cuu;
    const char* cuu1;
    const char* cuf;
    const char* cuf1;
    const char* cub;
    const char* cub1;
    const char* cr;
    const char* sgr0;
    const char* bold;
    const char* rev;
    const char* setaf;
    const char* setab;
    const char* op;
    const char* smacs;
    const char* rmacs;
    const char* enacs;
    const char* clear;
    const char* civis;
    const char* cnorm;
    const char* rmam;
    const char* smam;
    const char* rep;
    const char* ech;
    const char* el;
    bool am;
    bool xenl;
    bool bce;
    bool msgr;
};

Capabilities Cap;
bool Sgr0ResetsColours;  // sgr0 is the ANSI reset, which also resets the colours
bool Sgr0EndsAlternate;  // sgr0 also leaves the line-drawing set

// The terminal's string capability; null when absent or empty.
const char* StringCapability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == 0) return nullptr;
    return value;
}

bool FlagCapability(const char* name) { return tigetflag(name) > 0; }

// `text` holds `part` (its padding, $<...>, left out).
bool Contains(const char* text, const char* part) {
    if (text == nullptr || part == nullptr) return false;
    char bare[64];
    size_t length = 0;
    for (const char* p = part; *p != 0 && length + 1 < sizeof bare; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        bare[length++] = *p;
    }
    bare[length] = 0;
    return length > 0 && strstr(text, bare) != nullptr;
}

// ---- Building bytes ----

// A short sequence being put together, or a candidate for one.
struct Bytes {
    char text[512];
    int length;
};

const int NoCandidate = 1 << 20;

Bytes* Into;

int PutByte(int character) {
    if (Into->length < static_cast<int>(sizeof Into->text)) Into->text[Into->length++] = static_cast<char>(character);
    return character;
}

void Put(Bytes& bytes, const char* value) {
    if (value == nullptr) return;
    Into = &bytes;
    tputs(value, 1, PutByte);
}

void PutRaw(Bytes& bytes, const char* text, int length) {
    for (int i = 0; i < length && bytes.length < static_cast<int>(sizeof bytes.text); ++i)
        bytes.text[bytes.length++] = text[i];
}

void Put1(Bytes& bytes, const char* value, int parameter) {
    if (value != nullptr) Put(bytes, tiparm(value, parameter));
}

void Put2(Bytes& bytes, const char* value, int first, int second) {
    if (value != nullptr) Put(bytes, tiparm(value, first, second));
}

// Keeps `candidate` in `best` when it is shorter.
void Keep(Bytes& best, const Bytes& candidate) {
    if (candidate.length < best.length) memcpy(&best, &candidate, sizeof best);
}

// Keeps the cheaper of `steps` moves one way: the capability that takes a
// count (`many`), or up to eight of the one-step capability (`one`); either
// may be missing.
void KeepSteps(Bytes& best, const char* many, const char* one, int steps) {
    Bytes candidate;
    if (many != nullptr) {
        candidate.length = 0;
        Put1(candidate, many, steps);
        Keep(best, candidate);
    }
    if (one != nullptr && steps <= 8) {
        candidate.length = 0;
        for (int i = 0; i < steps; ++i) Put(candidate, one);
        Keep(best, candidate);
    }
}

// ---- The output ----

char Out[8192];
size_t OutLength;
CellOutput Output;

void WriteToStandardOutput(const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(STDOUT_FILENO, bytes, count);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return;  // the terminal is gone: the next wait ends the program
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

void Flush() {
    if (OutLength > 0) Output(Out, OutLength);
    OutLength = 0;
}

void Send(const Bytes& bytes) {
    if (OutLength + static_cast<size_t>(bytes.length) > sizeof Out) Flush();
    memcpy(Out + OutLength, bytes.text, static_cast<size_t>(bytes.length));
    OutLength += static_cast<size_t>(bytes.length);
}

// ---- Looks and the pen ----

const int DefaultColour = -1;
const int UnknownColour = -2;

// How a cell is drawn: terminal colours (DefaultColour: the terminal's own),
// bold, reverse, and the line-drawing set.
struct Look {
    int foreground;
    int background;
    bool bold;
    bool reverse;
    bool alternate;
};

// What the terminal draws with now; -1 in a flag and UnknownColour in a
// colour: not known.
struct Pen {
    int foreground;
    int background;
    signed char bold;
    signed char reverse;
    signed char alternate;
};

const Pen UnknownPen = {UnknownColour, UnknownColour, -1, -1, -1};

ColourDepth Depth;
bool DefaultColours;
Pen Current = UnknownPen;

// A look code: the attribute byte, plus 256 where light grey on black is
// drawn in the terminal's default colours.
const Word PlainDefault = 0x100;
const Word UnknownLook = 0xFFFF;
Look Looks[512];
bool LookMade[512];

Word LookCodeOf(Byte attribute, bool plain) {
    return attribute == PlainAttribute && plain && DefaultColours ? PlainAttribute | PlainDefault : attribute;
}

const Look& LookOf(Word code) {
    if (!LookMade[code]) {
        Look& look = Looks[code];
        Byte attribute = static_cast<Byte>(code & 0xFF);
        CellLook cell = LookOfAttribute(attribute, Depth);
        look.bold = cell.bold;
        look.reverse = cell.reverse;
        look.alternate = false;
        if (Depth == ColourNone || (code & PlainDefault) != 0) {
            look.foreground = DefaultColour;
            look.background = DefaultColour;
        } else {
            // The terminal's colour numbers, from the palette (palette.h).
            look.foreground = cell.foreground;
            look.background = cell.background;
        }
        LookMade[code] = true;
    }
    return Looks[code];
}

// The colours from the pen's to the look's: per colour, or through op.
void ChangeColours(Bytes& bytes, Pen& pen, const Look& look) {
    if (Depth == ColourNone) return;
    if (pen.foreground == look.foreground && pen.background == look.background) return;
    Bytes best;
    best.length = NoCandidate;
    bool foregroundDirect = pen.foreground == look.foreground || look.foreground != DefaultColour;
    bool backgroundDirect = pen.background == look.background || look.background != DefaultColour;
    if (foregroundDirect && backgroundDirect) {
        Bytes direct;
        direct.length = 0;
        if (pen.foreground != look.foreground) Put1(direct, Cap.setaf, look.foreground);
        if (pen.background != look.background) Put1(direct, Cap.setab, look.background);
        Keep(best, direct);
    }
    if (Cap.op != nullptr) {
        Bytes reset;
        reset.length = 0;
        Put(reset, Cap.op);
        if (look.foreground != DefaultColour) Put1(reset, Cap.setaf, look.foreground);
        if (look.background != DefaultColour) Put1(reset, Cap.setab, look.background);
        Keep(best, reset);
    }
    if (best.length == NoCandidate) return;  // cannot be shown: left as it is
    PutRaw(bytes, best.text, best.length);
    pen.foreground = look.foreground;
    pen.background = look.background;
}

// Bold, reverse, character set and colours added to a pen that has none of
// what the look lacks.
void AddLook(Bytes& bytes, Pen& pen, const Look& look) {
    if (look.bold && pen.bold != 1) {
        Put(bytes, Cap.bold);
        pen.bold = 1;
    }
    if (look.reverse && pen.reverse != 1) {
        Put(bytes, Cap.rev);
        pen.reverse = 1;
    }
    if (pen.alternate != (look.alternate ? 1 : 0)) {
        Put(bytes, look.alternate ? Cap.smacs : Cap.rmacs);
        pen.alternate = look.alternate ? 1 : 0;
    }
    ChangeColours(bytes, pen, look);
}

// The pen after sgr0.
Pen AfterSgr0() {
    Pen pen;
    pen.bold = 0;
    pen.reverse = 0;
    pen.alternate = Sgr0EndsAlternate ? 0 : -1;
    pen.foreground = Sgr0ResetsColours ? DefaultColour : UnknownColour;
    pen.background = pen.foreground;
    if (Depth == ColourNone) pen.foreground = pen.background = DefaultColour;
    return pen;
}

bool Matches(const Pen& pen, const Look& look) {
    return pen.bold == (look.bold ? 1 : 0) && pen.reverse == (look.reverse ? 1 : 0) &&
           pen.alternate == (look.alternate ? 1 : 0) &&
           (Depth == ColourNone || (pen.foreground == look.foreground && pen.background == look.background));
}

// The cheapest change from `pen` to `look`, appended to `bytes`.
void ChangeLook(Bytes& bytes, Pen& pen, const Look& look) {
    if (Matches(pen, look)) return;
    Bytes best;
    best.length = NoCandidate;
    Pen bestPen = pen;
    bool canAdd =
        pen.bold >= 0 && pen.reverse >= 0 && (pen.bold == 0 || look.bold) && (pen.reverse == 0 || look.reverse);
    if (canAdd) {
        Bytes added;
        added.length = 0;
        Pen addedPen = pen;
        AddLook(added, addedPen, look);
        Keep(best, added);
        bestPen = addedPen;
    }
    if (Cap.sgr0 != nullptr) {
        Bytes reset;
        reset.length = 0;
        Put(reset, Cap.sgr0);
        Pen resetPen = AfterSgr0();
        AddLook(reset, resetPen, look);
        if (reset.length < best.length) {
            Keep(best, reset);
            bestPen = resetPen;
        }
    }
    if (best.length == NoCandidate) return;
    PutRaw(bytes, best.text, best.length);
    pen = bestPen;
}

// ---- Glyphs ----

bool Utf8;
char GlyphBytes[256][8];
Byte GlyphLength[256];
bool GlyphAlternate[256];

// The terminal's character for VT100 line-drawing character `vt100` (acsc), 0 when none.
char LineCharacter(char vt100) {
    const char* map = StringCapability("acsc");
    if (map == nullptr || Cap.smacs == nullptr) return 0;
    for (size_t i = 0; map[i] != 0 && map[i + 1] != 0; i += 2)
        if (map[i] == vt100) return map[i + 1];
    return 0;
}

void SetGlyph(Byte character, const char* bytes, size_t length, bool alternate) {
    if (length > sizeof GlyphBytes[0]) length = 1;
    memcpy(GlyphBytes[character], bytes, length);
    GlyphLength[character] = static_cast<Byte>(length);
    GlyphAlternate[character] = alternate;
}

// Each code page 437 character in the locale's encoding.
void MakeGlyphs() {
    const char* codeset = nl_langinfo(CODESET);
    Utf8 = codeset != nullptr && strcmp(codeset, "UTF-8") == 0;
    for (int code = 0; code < 256; ++code) {
        Byte character = static_cast<Byte>(code);
        FrameGlyph frame = FrameGlyphOf(character);
        if (frame != NotFrame && !Utf8) {
            static const char Vt100[] = {0, 'x', 'q', 'l', 'k', 'm', 'j'};
            static const char Fallback[] = {0, '|', '-', '+', '+', '+', '+'};
            char line = LineCharacter(Vt100[frame]);
            if (line != 0)
                SetGlyph(character, &line, 1, true);
            else
                SetGlyph(character, &Fallback[frame], 1, false);
            continue;
        }
        if (code >= 32 && code < 127) {
            char plain = static_cast<char>(code);
            SetGlyph(character, &plain, 1, false);
            continue;
        }
        wchar_t glyph = GlyphOf(character);
        char encoded[MB_LEN_MAX];
        mbstate_t state;
        memset(&state, 0, sizeof state);
        size_t length = static_cast<size_t>(-1);
        if (wcwidth(glyph) == 1) length = wcrtomb(encoded, glyph, &state);
        if (length == static_cast<size_t>(-1) || length == 0 || length > sizeof GlyphBytes[0])
            SetGlyph(character, "?", 1, false);  // the locale cannot show it in one column
        else
            SetGlyph(character, encoded, length, false);
    }
}

// ---- The window and the cells as last sent ----

FieldPlacement Field;
int Width = ScreenColumns;
int Height = ScreenRows;

Byte SentCharacter[ScreenCellCount];
Word SentLook[ScreenCellCount];  // UnknownLook: not known

int CursorRow = -1;     // -1: not known
int CursorColumn = -1;  // -1: not known (or waiting to wrap)
bool WrapPending;       // the last column was written; the next character goes to the next row
int CursorShown = -1;   // -1: not known

void ForgetCells() {
    for (Word i = 0; i < ScreenCellCount; ++i) SentLook[i] = UnknownLook;
}

// The cheapest way from column `from` (-1: not known) to column `to` on the
// same row; false when the terminal has none.
bool Horizontal(Bytes& bytes, int from, int to) {
    if (from == to) return true;
    Bytes best;
    best.length = NoCandidate;
    Bytes candidate;
    if (Cap.hpa != nullptr) {
        candidate.length = 0;
        Put1(candidate, Cap.hpa, to);
        Keep(best, candidate);
    }
    if (Cap.cr != nullptr && from != 0) {
        candidate.length = 0;
        Put(candidate, Cap.cr);
        if (to > 0) {
            Bytes right;
            right.length = 0;
            if (Horizontal(right, 0, to))
                PutRaw(candidate, right.text, right.length);
            else
                candidate.length = NoCandidate;
        }
        Keep(best, candidate);
    }
    if (from >= 0 && to > from) KeepSteps(best, Cap.cuf, Cap.cuf1, to - from);
    if (from >= 0 && to < from) KeepSteps(best, Cap.cub, Cap.cub1, from - to);
    if (best.length == NoCandidate) return false;
    PutRaw(bytes, best.text, best.length);
    return true;
}

bool NewlineKeepsColumn = true;  // cud1 is a line feed that the terminal driver does not turn into CR LF

// The cheapest way from row `from` to row `to`, the column kept.
bool Vertical(Bytes& bytes, int from, int to) {
    if (from == to) return true;
    Bytes best;
    best.length = NoCandidate;
    Bytes candidate;
    if (Cap.vpa != nullptr) {
        candidate.length = 0;
        Put1(candidate, Cap.vpa, to);
        Keep(best, candidate);
    }
    int steps = to > from ? to - from : from - to;
    const char* many = to > from ? Cap.cud : Cap.cuu;
    const char* one = to > from ? Cap.cud1 : Cap.cuu1;
    if (one != nullptr && to > from && !NewlineKeepsColumn && strcmp(one, "\n") == 0) one = nullptr;
    KeepSteps(best, many, one, steps);
    if (best.length == NoCandidate) return false;
    PutRaw(bytes, best.text, best.length);
    return true;
}

// The cheapest move of the cursor to window cell (`row`, `column`), appended to `bytes`.
void Move(Bytes& bytes, int row, int column) {
    if (CursorRow == row && CursorColumn == column && !WrapPending) return;
    Bytes best;
    best.length = NoCandidate;
    Bytes candidate;
    candidate.length = 0;
    Put2(candidate, Cap.cup, row, column);
    Keep(best, candidate);
    if (Cap.home != nullptr && row == 0 && column == 0) {
        candidate.length = 0;
        Put(candidate, Cap.home);
        Keep(best, candidate);
    }
    if (CursorRow >= 0) {
        // Across first (which also ends a pending wrap), then up or down.
        candidate.length = 0;
        if (Horizontal(candidate, WrapPending ? -1 : CursorColumn, column) && Vertical(candidate, CursorRow, row))
            Keep(best, candidate);
    }
    PutRaw(bytes, best.text, best.length);
}

// True when field cell `index` is shown at the window column it is at, and known.
int FieldIndexAt(int windowRow, int windowColumn, int fieldRow) {
    int column = windowColumn - Field.left;
    if (column < 0 || column >= ScreenColumns || fieldRow < 0) return -1;
    (void)windowRow;
    return fieldRow * ScreenColumns + column;
}

// The cursor after one character written at (`row`, `column`).
void Advance(int row, int column) {
    WrapPending = false;
    CursorRow = row;
    if (column + 1 < Width) {
        CursorColumn = column + 1;
    } else if (!Cap.am) {
        CursorColumn = column;
    } else if (Cap.xenl) {
        CursorColumn = -1;
        WrapPending = true;
    } else {
        CursorRow = row + 1;
        CursorColumn = 0;
    }
}

// Writes field cell `index` at window cell (`row`, `column`), reached the cheapest way.
void WriteCell(const Byte* cells, Word index, int row, int column, int fieldRow, Word code) {
    Byte character = cells[index * 2];
    Look look = LookOf(code);
    look.alternate = GlyphAlternate[character];
    bool bottomRight = row == Height - 1 && column == Width - 1;
    if (bottomRight && Cap.am && !Cap.xenl && (Cap.rmam == nullptr || Cap.smam == nullptr)) return;  // would scroll

    Bytes best;
    best.length = NoCandidate;
    Pen bestPen = Current;
    bool follows = (WrapPending && CursorRow + 1 == row && column == 0 && row < Height) ||
                   (!WrapPending && CursorRow == row && CursorColumn == column);
    {
        Bytes moved;
        moved.length = 0;
        Pen pen = Current;
        if (!follows) {
            if (!Cap.msgr && (pen.bold != 0 || pen.reverse != 0)) {
                Put(moved, Cap.sgr0);
                pen = AfterSgr0();
            }
            Move(moved, row, column);
        }
        ChangeLook(moved, pen, look);
        Keep(best, moved);
        bestPen = pen;
    }
    // Writing over a few unchanged cells of one look instead of moving.
    int gap = column - CursorColumn;
    if (!follows && !WrapPending && CursorRow == row && CursorColumn >= 0 && gap > 0 && gap <= 12) {
        Word gapCode = UnknownLook;
        bool usable = true;
        bool gapAlternate = false;
        for (int c = CursorColumn; c < column && usable; ++c) {
            int at = FieldIndexAt(row, c, fieldRow);
            if (at < 0 || SentLook[at] == UnknownLook) {
                usable = false;
                break;
            }
            bool alternate = GlyphAlternate[SentCharacter[at]];
            if (c == CursorColumn) {
                gapCode = SentLook[at];
                gapAlternate = alternate;
            } else if (SentLook[at] != gapCode || alternate != gapAlternate) {
                usable = false;
            }
        }
        if (usable) {
            Bytes over;
            over.length = 0;
            Pen pen = Current;
            Look gapLook = LookOf(gapCode);
            gapLook.alternate = gapAlternate;
            ChangeLook(over, pen, gapLook);
            for (int c = CursorColumn; c < column; ++c) {
                Byte shown = SentCharacter[FieldIndexAt(row, c, fieldRow)];
                PutRaw(over, GlyphBytes[shown], GlyphLength[shown]);
            }
            ChangeLook(over, pen, look);
            if (over.length < best.length) {
                Keep(best, over);
                bestPen = pen;
            }
        }
    }
    if (bottomRight && Cap.am && !Cap.xenl) {
        // No room to wrap: automatic margins off for this one cell.
        Put(best, Cap.rmam);
        PutRaw(best, GlyphBytes[character], GlyphLength[character]);
        Put(best, Cap.smam);
        Send(best);
        Current = bestPen;
        CursorRow = row;
        CursorColumn = -1;  // where it stands now differs between terminals
        WrapPending = false;
    } else {
        PutRaw(best, GlyphBytes[character], GlyphLength[character]);
        Send(best);
        Current = bestPen;
        Advance(row, column);
    }
    SentCharacter[index] = character;
    SentLook[index] = code;
}

// Blanks in `look` over window columns [from, to) of `row`.
void WriteBlanks(int row, int from, int to, const Look& look) {
    if (row == Height - 1 && to == Width && Cap.am && !Cap.xenl) --to;
    if (from >= to) return;
    Bytes bytes;
    bytes.length = 0;
    Move(bytes, row, from);
    ChangeLook(bytes, Current, look);
    Send(bytes);
    for (int column = from; column < to; ++column) {
        bytes.length = 0;
        PutRaw(bytes, " ", 1);
        Send(bytes);
        Advance(row, column);
    }
}

// The part of rep that repeats the character just written `count` more
// times (rep writes the character itself first); false when the terminal
// has no such part.
bool RepeatPart(Bytes& bytes, int count) {
    if (Cap.rep == nullptr || count < 1) return false;
    Bytes whole;
    whole.length = 0;
    Put(whole, tiparm(Cap.rep, 'x', count + 1));
    if (whole.length < 2 || whole.text[0] != 'x' || memchr(whole.text + 1, 'x', whole.length - 1) != nullptr)
        return false;
    PutRaw(bytes, whole.text + 1, whole.length - 1);
    return true;
}

// True when erasing shows blanks in `look` as written spaces would: no
// reverse video (erasing fills with the background alone), and the
// background erased with is the look's (back-colour-erase, or the
// terminal's default colours).
bool ErasesAsBlanks(const Look& look) {
    if (look.reverse || look.alternate) return false;
    return Cap.bce || Depth == ColourNone || (look.foreground == DefaultColour && look.background == DefaultColour);
}

// Sends the field cells (`fieldRow`, `from`..`from + count - 1`), all of them
// `character` in look `code`, the cheapest of three ways: one by one (as
// WriteCell does), the first written and the rest repeated (rep), or, for
// blanks, erased (ech, or el to the end of the row). Returns how many cells
// it has dealt with: 1 when one by one is cheapest, so that the caller goes
// on cell by cell.
int SendRun(const Byte* cells, int fieldRow, int windowRow, int from, int count, Word code) {
    Word index = static_cast<Word>(fieldRow * ScreenColumns + from);
    Byte character = cells[index * 2];
    int column = Field.left + from;
    if (windowRow == Height - 1 && column + count == Width && Cap.am && !Cap.xenl) --count;  // never the corner
    int lastColumn = column + count - 1;
    int oneByOne = 0;
    for (int i = 0; i < count; ++i) {
        Word at = static_cast<Word>(index + i);
        if (SentLook[at] != code || SentCharacter[at] != character) oneByOne += GlyphLength[character];
    }
    // A repeat that ends next to the last column is one cell shorter and that
    // cell written after it: libvterm (and the terminals built on it) then
    // takes the cursor as waiting to wrap and puts the next character on the
    // next row.
    int repeated = count - 1;
    bool writeLast = column + count == Width - 1;
    if (writeLast) --repeated;
    Bytes repeat;
    repeat.length = NoCandidate;
    if (repeated >= 1) {
        repeat.length = 0;
        if (!RepeatPart(repeat, repeated)) repeat.length = NoCandidate;
        if (writeLast && repeat.length != NoCandidate) PutRaw(repeat, GlyphBytes[character], GlyphLength[character]);
    }
    Look look = LookOf(code);
    look.alternate = GlyphAlternate[character];
    Bytes erase;
    erase.length = NoCandidate;
    if (character == ' ' && count >= 2 && ErasesAsBlanks(look)) {
        erase.length = 0;
        if (lastColumn == Width - 1 && Cap.el != nullptr) {
            Put(erase, Cap.el);
        } else if (Cap.ech != nullptr) {
            Put1(erase, Cap.ech, count);
        } else {
            erase.length = NoCandidate;
        }
    }
    // Moving on past erased cells costs about a cuf.
    int eraseCost = erase.length;
    if (erase.length != NoCandidate && lastColumn != Width - 1) {
        Bytes past;
        past.length = 0;
        Put1(past, Cap.cuf, count);
        eraseCost += past.length > 0 ? past.length : 8;
    }
    int repeatCost = repeat.length == NoCandidate ? NoCandidate : GlyphLength[character] + repeat.length;
    if (repeatCost >= oneByOne && eraseCost >= oneByOne) return 1;
    if (repeatCost <= eraseCost) {
        WriteCell(cells, index, windowRow, column, fieldRow, code);
        Send(repeat);
        for (int i = 1; i < count; ++i) {
            SentCharacter[index + i] = character;
            SentLook[index + i] = code;
            Advance(windowRow, column + i);
        }
        return count;
    }
    Bytes bytes;
    bytes.length = 0;
    if (!(CursorRow == windowRow && CursorColumn == column && !WrapPending)) Move(bytes, windowRow, column);
    ChangeLook(bytes, Current, look);
    PutRaw(bytes, erase.text, erase.length);
    Send(bytes);
    CursorRow = windowRow;
    CursorColumn = column;
    WrapPending = false;
    for (int i = 0; i < count; ++i) {
        SentCharacter[index + i] = character;
        SentLook[index + i] = code;
    }
    return count;
}

void ShowCursor(bool visible) {
    if (CursorShown == (visible ? 1 : 0)) return;
    Bytes bytes;
    bytes.length = 0;
    Put(bytes, visible ? Cap.cnorm : Cap.civis);
    Send(bytes);
    CursorShown = visible ? 1 : 0;
}

}  // namespace

void StartCellWriter(ColourDepth depth, bool defaultColours, CellOutput output) {
    Output = output != nullptr ? output : WriteToStandardOutput;
    Cap.cup = StringCapability("cup");
    Cap.home = StringCapability("home");
    Cap.vpa = StringCapability("vpa");
    Cap.hpa = StringCapability("hpa");
    Cap.cud = StringCapability("cud");
    Cap.cud1 = StringCapability("cud1");
    Cap.cuu = StringCapability("cuu");
    Cap.cuu1 = StringCapability("cuu1");
    Cap.cuf = StringCapability("cuf");
    Cap.cuf1 = StringCapability("cuf1");
    Cap.cub = StringCapability("cub");
    Cap.cub1 = StringCapability("cub1");
    Cap.cr = StringCapability("cr");
    Cap.sgr0 = StringCapability("sgr0");
    Cap.bold = StringCapability("bold");
    Cap.rev = StringCapability("rev");
    Cap.setaf = StringCapability("setaf");
    Cap.setab = StringCapability("setab");
    Cap.op = StringCapability("op");
    Cap.smacs = StringCapability("smacs");
    Cap.rmacs = StringCapability("rmacs");
    Cap.enacs = StringCapability("enacs");
    Cap.clear = StringCapability("clear");
    Cap.civis = StringCapability("civis");
    Cap.cnorm = StringCapability("cnorm");
    Cap.rmam = StringCapability("rmam");
    Cap.smam = StringCapability("smam");
    Cap.rep = StringCapability("rep");
    Cap.ech = StringCapability("ech");
    Cap.el = StringCapability("el");
    Cap.am = FlagCapability("am");
    Cap.xenl = FlagCapability("xenl");
    Cap.bce = FlagCapability("bce");
    Cap.msgr = FlagCapability("msgr");
    Sgr0ResetsColours = Contains(Cap.sgr0, "\033[m") || Contains(Cap.sgr0, "\033[0m") || Contains(Cap.sgr0, "\033[0;");
    Sgr0EndsAlternate = Cap.rmacs != nullptr && Contains(Cap.sgr0, Cap.rmacs);
    Depth = depth;
    DefaultColours = defaultColours && depth != ColourNone;
    for (bool& made : LookMade) made = false;
    // The terminal driver's line feed: a CR LF where it maps the one to the other.
    termios modes;
    NewlineKeepsColumn = !(tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_oflag & OPOST) && (modes.c_oflag & ONLCR));
    MakeGlyphs();
    ForgetTerminalState();
}

void SetCellLayout(const FieldPlacement& field, int width, int height) {
    Field = field;
    Width = width;
    Height = height;
}

void RepaintWindow(bool plain) {
    ForgetCells();
    // The setup screen over the whole window: every cell goes out anyway.
    bool covered = Field.fits && Field.left == 0 && Width == ScreenColumns &&
                   (Height == ScreenRows || (Height == ScreenRows - 1 && Field.leftOutRow >= 0));
    Bytes bytes;
    bytes.length = 0;
    if (!Utf8) Put(bytes, Cap.enacs);  // the line-drawing set ready for smacs
    if (covered && !plain) {
        Send(bytes);
        return;
    }
    Look blank = LookOf(LookCodeOf(PlainAttribute, plain));
    ChangeLook(bytes, Current, blank);
    Put(bytes, Cap.clear);
    Send(bytes);
    CursorRow = 0;
    CursorColumn = 0;
    WrapPending = false;
    ForgetCells();
    // Where erasing leaves the terminal's default background, the black
    // blanks around the field are written out.
    bool erasedInLook =
        Cap.bce || Depth == ColourNone || (blank.foreground == DefaultColour && blank.background == DefaultColour);
    if (Field.fits) {
        Word code = LookCodeOf(PlainAttribute, plain);
        if (erasedInLook) {
            for (Word i = 0; i < ScreenCellCount; ++i) {
                SentCharacter[i] = ' ';
                SentLook[i] = code;
            }
        } else {
            for (int row = 0; row < Height; ++row) {
                bool fieldRow = row >= Field.top && row < Field.top + ScreenRows - (Field.leftOutRow >= 0 ? 1 : 0);
                if (!fieldRow) {
                    WriteBlanks(row, 0, Width, blank);
                    continue;
                }
                WriteBlanks(row, 0, Field.left, blank);
                WriteBlanks(row, Field.left + ScreenColumns, Width, blank);
            }
        }
    }
}

void WritePlainText(int row, int column, const char* text) {
    if (row < 0 || row >= Height || column < 0 || column >= Width) return;
    int length = static_cast<int>(strlen(text));
    if (length > Width - column) length = Width - column;
    if (row == Height - 1 && column + length == Width && Cap.am && !Cap.xenl) --length;
    if (length <= 0) return;
    Bytes bytes;
    bytes.length = 0;
    Move(bytes, row, column);
    ChangeLook(bytes, Current, LookOf(LookCodeOf(PlainAttribute, true)));
    PutRaw(bytes, text, length);
    Send(bytes);
    for (int i = 0; i < length; ++i) Advance(row, column + i);
}

void UpdateCells(const Byte* cells, bool plain, int column, int row, bool cursorVisible) {
    if (!cursorVisible) ShowCursor(false);  // hidden before it could run across the changes
    if (Field.fits) {
        for (int fieldRow = 0; fieldRow < ScreenRows; ++fieldRow) {
            int windowRow = WindowRowOf(Field, fieldRow);
            if (windowRow < 0) continue;
            for (int fieldColumn = 0; fieldColumn < ScreenColumns; ++fieldColumn) {
                Word index = static_cast<Word>(fieldRow * ScreenColumns + fieldColumn);
                Word code = LookCodeOf(cells[index * 2 + 1], plain);
                if (SentLook[index] == code && SentCharacter[index] == cells[index * 2]) continue;
                // A run of one character in one look may go out repeated or erased.
                int run = 1;
                while (fieldColumn + run < ScreenColumns && cells[(index + run) * 2 + 1] == cells[index * 2 + 1] &&
                       cells[(index + run) * 2] == cells[index * 2])
                    ++run;
                if (run >= 2) {
                    int sent = SendRun(cells, fieldRow, windowRow, fieldColumn, run, code);
                    if (sent > 1) {
                        fieldColumn += sent - 1;
                        continue;
                    }
                }
                WriteCell(cells, index, windowRow, Field.left + fieldColumn, fieldRow, code);
            }
        }
        Bytes bytes;
        bytes.length = 0;
        int cursorRow = CursorWindowRowOf(Field, row);
        if (cursorRow >= 0) Move(bytes, cursorRow, Field.left + column);
        Send(bytes);
        if (cursorRow >= 0) {
            CursorRow = cursorRow;
            CursorColumn = Field.left + column;
            WrapPending = false;
        }
    }
    ShowCursor(cursorVisible);
    Flush();
}

void ForgetTerminalState() {
    Current = UnknownPen;
    CursorRow = -1;
    CursorColumn = -1;
    WrapPending = false;
    CursorShown = -1;
    ForgetCells();
}

void ResetCellPen() {
    Bytes bytes;
    bytes.length = 0;
    Put(bytes, Cap.sgr0);
    Current = AfterSgr0();
    if (Current.alternate != 0) Put(bytes, Cap.rmacs);
    if (Depth != ColourNone) Put(bytes, Cap.op);
    Current.alternate = 0;
    if (Cap.op != nullptr || Depth == ColourNone) Current.foreground = Current.background = DefaultColour;
    Send(bytes);
    ShowCursor(true);
    Flush();
}

void SendCapability(const char* value) {
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
    Bytes bytes;
    bytes.length = 0;
    Put(bytes, value);
    Send(bytes);
}

void FlushCellOutput() { Flush(); }
