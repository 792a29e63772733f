// The setup screen on the terminal through curses. The 80x25 field is the
// cell buffer of text_screen.h (character and attribute per cell); it is
// drawn centred in the window, on black, whenever the program is about to
// wait; a window of 24 rows shows it without row 23 (terminal_maps.h). Only
// cells that changed since the last push go to curses, and curses sends only
// what differs from the terminal's contents. A window too small for the
// field shows a notice instead until it fits again.
//
// Colours: while the setup screen is up (from the first cell written
// directly until the field is next cleared) every cell, and the blanks
// around the field, keep their exact colours. Otherwise the field holds
// console text, and light grey on black (07h), the PC's plain text colour,
// is drawn in the terminal's own default colours, as are the blanks around
// the field and the size notice; so console text and a player's output look
// like the user's other programs on a light terminal as on a dark one.
#include <curses.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <term.h>
#include <unistd.h>

#include "terminal_maps.h"
#include "text_screen.h"
#include "tty.h"

bool ScreenStarted;

static SCREEN* Terminal;
static ColourDepth Depth;
static bool DefaultColours;  // pair 0 is the terminal's default colours
static FieldPlacement Field;
static bool SetupShown;                  // the field holds the setup screen, not console text
static bool PlainShown;                  // the window was laid out in the plain look
static Byte Shown[ScreenCellCount * 2];  // the cells as last handed to curses
static bool ShownValid;                  // false: hand every cell over again
static bool CursorWanted = true;         // the cursor shape asks for a visible cursor
static int CursorApplied = -1;           // what curs_set was last told; -1 not yet

// Curses attributes and colour pair of each attribute byte, made on first use.
static bool LookReady[256];
static attr_t LookAttributes[256];
static short LookPair[256];
static short PairOfColours[16 * 8];  // by foreground * 8 + background; 0 = not made yet
static short NextPair = 1;

// True when the terminal description has the string capability.
static bool HasString(const char* capability) {
    char* value = tigetstr(capability);
    return value != nullptr && value != reinterpret_cast<char*>(-1);
}

// Makes sure the terminal can hold the setup screen before curses touches
// it: nullptr, or why it cannot.
static const char* CheckTerminal() {
    if (!InputIsTerminal) return "standard input is not a terminal";
    if (!OutputIsTerminal) return "standard output is not a terminal";
    const char* type = getenv("TERM");
    if (type == nullptr || *type == 0) return "TERM is not set";
    int status = 0;
    if (setupterm(type, STDOUT_FILENO, &status) != OK) {
        static char unknown[160];
        snprintf(unknown, sizeof unknown, "the terminal type \"%.100s\" is not known", type);
        return unknown;
    }
    bool addressable = HasString("cup");
    bool clearable = HasString("clear");
    del_curterm(cur_term);
    if (!addressable) return "the terminal cannot move the cursor";
    if (!clearable) return "the terminal cannot clear the screen";
    return nullptr;
}

// The colour pair for curses colours `foreground` on `background`; 0 when
// the terminal has no pair left.
static short PairFor(short foreground, short background) {
    short& pair = PairOfColours[foreground * 8 + background];
    if (pair == 0 && NextPair < COLOR_PAIRS && init_pair(NextPair, foreground, background) == OK) pair = NextPair++;
    return pair;
}

// The curses attributes and pair for an attribute byte; in the plain look,
// light grey on black is the terminal's default colours.
static void LookFor(Byte attribute, bool plain, attr_t& attributes, short& pair) {
    if (plain && attribute == PlainAttribute && DefaultColours) {
        attributes = A_NORMAL;
        pair = 0;
        return;
    }
    if (!LookReady[attribute]) {
        CellLook look = LookOfAttribute(attribute, Depth);
        attr_t made = A_NORMAL;
        if (look.bold) made |= A_BOLD;
        if (look.reverse) made |= A_REVERSE;
        LookAttributes[attribute] = made;
        LookPair[attribute] = Depth == ColourNone ? 0 : PairFor(look.foreground, look.background);
        LookReady[attribute] = true;
    }
    attributes = LookAttributes[attribute];
    pair = LookPair[attribute];
}

// The curses line-drawing character for a frame glyph.
static const cchar_t* FrameLine(FrameGlyph glyph) {
    switch (glyph) {
    case FrameVertical:
        return WACS_VLINE;
    case FrameHorizontal:
        return WACS_HLINE;
    case FrameTopLeft:
        return WACS_ULCORNER;
    case FrameTopRight:
        return WACS_URCORNER;
    case FrameBottomLeft:
        return WACS_LLCORNER;
    default:
        return WACS_LRCORNER;
    }
}

// Hands cell `index` of the buffer to curses, unless its row is left out.
static void DrawCell(Word index) {
    int row = WindowRowOf(Field, index / ScreenColumns);
    if (row < 0) return;
    Byte character = ScreenCells[index * 2];
    attr_t attributes;
    short pair;
    LookFor(ScreenCells[index * 2 + 1], PlainShown, attributes, pair);
    wchar_t text[CCHARW_MAX + 1] = {};
    FrameGlyph frame = FrameGlyphOf(character);
    if (frame != NotFrame) {
        // The line set: Unicode lines, the terminal's own line drawing, or + - |.
        attr_t lineAttributes;
        short linePair;
        getcchar(FrameLine(frame), text, &lineAttributes, &linePair, nullptr);
        attributes |= lineAttributes & A_ALTCHARSET;
    } else {
        text[0] = GlyphOf(character);
        if (wcwidth(text[0]) != 1) text[0] = L'?';  // the locale cannot show it in one column
    }
    cchar_t cell;
    setcchar(&cell, text, attributes, pair, nullptr);
    // The bottom-right cell of the window reports ERR (no room to advance)
    // but is written, without scrolling.
    mvwadd_wch(stdscr, row, Field.left + index % ScreenColumns, &cell);
}

// The window's background: blanks, light grey on black in the look given.
static void SetBlankBackground(bool plain) {
    attr_t attributes;
    short pair;
    LookFor(PlainAttribute, plain, attributes, pair);
    cchar_t blank;
    wchar_t space[2] = {L' ', 0};
    setcchar(&blank, space, attributes, pair, nullptr);
    wbkgrndset(stdscr, &blank);
}

// Places the field for the current window size, or the notice when it does not fit.
static void LayOut() {
    Field = PlaceField(COLS, LINES);
    PlainShown = !(Field.fits && SetupShown);
    SetBlankBackground(PlainShown);
    werase(stdscr);
    ShownValid = false;
    if (Field.fits) return;
    SizeNotice notice;
    LayOutSizeNotice(COLS, LINES, notice);
    int top = (LINES - notice.count) / 2;
    for (int line = 0; line < notice.count; ++line) {
        int length = static_cast<int>(strlen(notice.text[line]));
        mvwaddnstr(stdscr, top + line, (COLS - length) / 2, notice.text[line], length);
    }
}

// Starts curses on standard input and output and sets its modes; nullptr,
// or why the terminal cannot hold the setup screen.
const char* StartScreen() {
    const char* refusal = CheckTerminal();
    if (refusal != nullptr) return refusal;
    // The window's real size, even where a stale LINES or COLUMNS is exported.
    use_tioctl(TRUE);
    Terminal = newterm(nullptr, stdout, stdin);
    if (Terminal == nullptr) return "the terminal cannot be set up";
    set_term(Terminal);
    ScreenStarted = true;
    TerminalTaken = 1;
    cbreak();  // Ctrl-C still raises SIGINT, Ctrl-Z still suspends
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    if (getenv("ESCDELAY") == nullptr) set_escdelay(50);
    for (size_t i = 0; i < KeySequenceCount; ++i) define_key(KeySequences[i].bytes, KeySequences[i].key);
    const char* noColour = getenv("NO_COLOR");
    Depth = ColourNone;
    if (has_colors() && (noColour == nullptr || *noColour == 0) && start_color() == OK) {
        Depth = COLORS >= 16 ? Colour16 : Colour8;
        // Pair 0 becomes the terminal's default colours, for plain text
        // (where that fails, plain text is light grey on black like the rest).
        DefaultColours = use_default_colors() == OK;
    }
    PrepareSignalRestore();
    LayOut();
    return nullptr;
}

// Hands the changed cells to curses, places the cursor and updates the terminal.
void PushScreen() {
    if (!TerminalTaken) return;
    // The setup screen has come or gone: the look of the blanks around it changes.
    if (Field.fits && PlainShown == SetupShown) LayOut();
    if (Field.fits) {
        for (Word i = 0; i < ScreenCellCount; ++i) {
            if (ShownValid && Shown[i * 2] == ScreenCells[i * 2] && Shown[i * 2 + 1] == ScreenCells[i * 2 + 1])
                continue;
            DrawCell(i);
            Shown[i * 2] = ScreenCells[i * 2];
            Shown[i * 2 + 1] = ScreenCells[i * 2 + 1];
        }
        ShownValid = true;
        wmove(stdscr, CursorWindowRowOf(Field, CursorRow), Field.left + CursorColumn);
    }
    // Hidden before the update, so that it does not run across the screen
    // while the cells go out; shown after it, where it belongs.
    // (curs_set gives ERR where the terminal cannot hide it: nothing to do.)
    int visible = CursorWanted ? 1 : 0;
    if (visible == 0 && CursorApplied != 0) curs_set(0);
    wrefresh(stdscr);
    if (visible == 1 && CursorApplied != 1) curs_set(1);
    CursorApplied = visible;
}

// Repaints everything for a new window size.
void RelayoutScreen() {
    LayOut();
    clearok(curscr, TRUE);
    PushScreen();
}

// Shows the screen, then gives the terminal to a child in its normal modes.
// The window stays on the launcher's screen (the alternate screen, where the
// terminal has one), so the child starts on the screen as the launcher left
// it, the banner of the ending included, with the cursor at the console's
// cursor; the user's own screen comes back only when the launcher ends.
// Hence no endwin here: it would leave that screen. After a push the
// terminal's colours are already the plain ones.
void HandOverTerminal() {
    PushScreen();
    curs_set(1);
    keypad(stdscr, FALSE);
    fflush(stdout);
    def_prog_mode();
    reset_shell_mode();
    TerminalTaken = 0;
    ChildHoldsScreen = 1;
}

// Writes a capability of the terminal description when it has it.
static void PutCapability(const char* value) {
    if (value != nullptr && value != reinterpret_cast<char*>(-1)) putp(value);
}

// A child may leave text, colours, a scrolling region and the cursor
// anywhere, and curses knows nothing of it. Resets them on the terminal
// itself (whole screen scrolls, plain colours, cleared, cursor homed) and
// tells curses where the cursor really is, so that the next update starts
// from a known state on every terminal type.
static void ResetTerminalAfterChild() {
    if (change_scroll_region != nullptr) PutCapability(tparm(change_scroll_region, 0, LINES - 1));
    PutCapability(exit_attribute_mode);
    PutCapability(clear_screen);
    mvcur(-1, -1, 0, 0);
    fflush(stdout);
}

// Takes the terminal back after a child and repaints it whole.
void TakeBackTerminal() {
    reset_prog_mode();
    ResetTerminalAfterChild();
    keypad(stdscr, TRUE);
    ChildHoldsScreen = 0;
    TerminalTaken = 1;
    CursorApplied = -1;
    clearok(curscr, TRUE);
    PushScreen();
}

// Leaves curses: no keys left for the shell, cursor shown, modes as found.
void RestoreTerminal() {
    if (!TerminalTaken) return;
    TerminalTaken = 0;
    flushinp();  // no typed-ahead key reaches the shell
    curs_set(1);
    wattrset(stdscr, A_NORMAL);
    endwin();
    RestoreFoundModes();
}

// The console text of the last screen at the shell prompt: where the
// terminal's own screen came back (alternate screen left), or the size
// notice stood in the field's place, it must be printed again; otherwise it
// is still on the screen, and the cursor goes under it, where the console's
// cursor stood, for the prompt to follow.
bool CursorPlacedUnderConsoleText() {
    const char* enterScreen = tigetstr("smcup");
    bool screenCameBack = enterScreen != nullptr && enterScreen != reinterpret_cast<char*>(-1) && *enterScreen != 0;
    if (screenCameBack || !Field.fits) return false;
    putp(tparm(cursor_address, CursorWindowRowOf(Field, CursorRow), 0));
    fflush(stdout);
    return true;
}

// The field holds console text from now on, until a cell is written directly.
void ShowPlainText() { SetupShown = false; }

// The field holds the setup screen, in its exact colours.
void ShowSetupScreen() { SetupShown = true; }

// The cursor's visibility at the next push.
void WantCursor(bool visible) { CursorWanted = visible; }

// The terminal's bell (or its flash, where it has no bell).
void RingBell() { beep(); }

// True while the setup screen is up but the size notice stands in its place.
bool SetupHiddenByNotice() { return TerminalTaken && SetupShown && !Field.fits; }
