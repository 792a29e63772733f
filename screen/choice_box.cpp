// The choice box: a single-line frame centred on column 40 with one row per
// entry, the title in columns 15 to 64 of the top bar and a highlight bar
// moved with the arrow keys. Entry i stands on row FirstEntryRow + i; the
// inside of the frame runs from column 41 - HalfWidth to 39 + HalfWidth.
#include "screen.h"

static const Byte FrameVertical = 179;
static const Byte FrameTopLeft = 218;
static const Byte FrameTopRight = 191;
static const Byte FrameBottomLeft = 192;
static const Byte FrameBottomRight = 217;
static const Byte FrameHorizontal = 196;

static const Byte CentreColumn = 40;
static const Byte CentreRow = 12;
static const Byte TitleWidth = 50;
static const Byte TitleFirstColumn = 15;

// A list of 8 entries (the sound card question) has nowhere to go back to.
static const Byte CountWithoutBack = 8;

// Working values of the running box, shared with DrawItemPlain.
static const ShortString* BoxList;
static Byte BoxCount;
static Byte BoxWidth;
static Byte HalfWidth;
static Byte FirstTextColumn;
static Byte FirstEntryRow;
static Byte CurrentIndex;
static ShortString EntryLine;

// The entry centred between pads of spaces, at least as long as the box width.
static void BuildEntryLine(Byte entry) {
    const ShortString& text = BoxList[entry];
    int pad = HalfWidth - StringLength(text) / 2;
    if (pad < 0) pad = 0;
    EntryLine.chars[0] = 0;
    for (int i = 0; i < pad; ++i) AppendChar(EntryLine, ' ');
    AppendString(EntryLine, text);
    for (int i = 0; i < pad; ++i) AppendChar(EntryLine, ' ');
}

// Characters 2 to BoxWidth of the entry line across the inside of the frame.
static void WriteEntryLine(Byte entry, Byte attribute) {
    for (Word j = 2; j <= BoxWidth; ++j)
        PutCell(CharAt(EntryLine, j), attribute, static_cast<Byte>(j + FirstTextColumn - 2),
                static_cast<Byte>(FirstEntryRow + entry));
}

// One entry's row in the given attribute.
static void DrawEntry(Byte entry, Byte attribute) {
    BuildEntryLine(entry);
    WriteEntryLine(entry, attribute);
}

// Sides on every entry row, the four corners, then the top and bottom edges.
static void DrawFrame() {
    const Byte left = static_cast<Byte>(CentreColumn - HalfWidth);
    const Byte right = static_cast<Byte>(CentreColumn + HalfWidth);
    const Byte top = static_cast<Byte>(FirstEntryRow - 1);
    const Byte bottom = static_cast<Byte>(FirstEntryRow + BoxCount);
    for (Word row = FirstEntryRow; row < FirstEntryRow + BoxCount; ++row) {
        PutCell(FrameVertical, BoxAttribute, left, static_cast<Byte>(row));
        PutCell(FrameVertical, BoxAttribute, right, static_cast<Byte>(row));
    }
    PutCell(FrameTopRight, BoxAttribute, right, top);
    PutCell(FrameTopLeft, BoxAttribute, left, top);
    PutCell(FrameBottomRight, BoxAttribute, right, bottom);
    PutCell(FrameBottomLeft, BoxAttribute, left, bottom);
    for (Word column = left + 1; column < right; ++column) {
        PutCell(FrameHorizontal, BoxAttribute, static_cast<Byte>(column), top);
        PutCell(FrameHorizontal, BoxAttribute, static_cast<Byte>(column), bottom);
    }
}

// All entries in plain colours. An odd box width is lowered by one at entry
// 0, once its line is built, so that the inside of the frame is filled exactly.
static void DrawEntries() {
    for (Byte i = 0; i < BoxCount; ++i) {
        BuildEntryLine(i);
        if (FirstTextColumn + BoxWidth - 2 == BoxWidth / 2 + CentreColumn) --BoxWidth;
        WriteEntryLine(i, BoxAttribute);
    }
}

// The 50 title cells of the top bar; spaces past the end of a shorter title.
static void DrawTitle(const ShortString& title) {
    for (Byte i = 1; i <= TitleWidth; ++i) {
        Byte character = i <= StringLength(title) ? CharAt(title, i) : ' ';
        PutCell(character, BarAttribute, static_cast<Byte>(i + TitleFirstColumn - 1), 0);
    }
}

// Highlights the current entry and leaves the hidden cursor on its first
// text cell, where screen readers look.
static void DrawHighlight() {
    DrawEntry(CurrentIndex, HighlightAttribute);
    SetCursorPosition(FirstTextColumn, static_cast<Byte>(FirstEntryRow + CurrentIndex));
}

// Reads one key and acts on it: at most one action per key. A plain key is
// judged by its byte, an extended key by its scan code alone.
static void HandleKey(Byte& command) {
    Byte key = ReadKeystroke();
    if (key == KeyExtended) {
        Byte scan = ReadKeystroke();
        if (scan == ScanUp && CurrentIndex > 0) {
            DrawItemPlain();
            --CurrentIndex;
        } else if (scan == ScanDown && CurrentIndex + 1 < BoxCount) {
            DrawItemPlain();
            ++CurrentIndex;
        } else if (scan == ScanPageUp && BoxCount != CountWithoutBack) {
            command = CommandBack;
        }
    } else if (key == KeyEnter) {
        command = CommandAccept;
    } else if (key == KeyEscape) {
        command = CommandLeave;
    }
}

// Draws the box over whatever is on screen and reads keys until ENTER, ESC or
// an allowed PG UP; only ENTER stores the highlighted index in `selected`.
void RunChoiceBox(const ShortString list[], Byte count, Byte& selected, const ShortString& title, Byte& command) {
    command = CommandRunning;
    BoxList = list;
    BoxCount = count;
    Byte longest = 0;
    for (Byte i = 0; i < count; ++i)
        if (StringLength(list[i]) > longest) longest = StringLength(list[i]);
    BoxWidth = static_cast<Byte>(longest + 6);
    HalfWidth = BoxWidth / 2;
    FirstEntryRow = static_cast<Byte>(CentreRow - count / 2);

    DrawFrame();
    FirstTextColumn = static_cast<Byte>(CentreColumn + 1 - HalfWidth);
    DrawEntries();
    DrawTitle(title);

    CurrentIndex = selected;
    while (command == CommandRunning) {
        DrawHighlight();
        HandleKey(command);
    }
    if (command == CommandAccept) selected = CurrentIndex;
}

// Puts the highlighted row back into the plain entry colours.
void DrawItemPlain() { DrawEntry(CurrentIndex, BoxAttribute); }
