// The setup screen on the terminal. The 80x25 field is the cell buffer of
// text_screen.h (character and attribute per cell); it is shown centred in
// the window, on black, whenever the program is about to wait; a window of
// 24 rows shows it without row 23 (terminal_maps.h). The cell writer
// (cell_writer.h) sends only what changed since the last wait, in the least
// bytes the terminal's description allows. A window too small for the
// field shows a notice instead until it fits again.
//
// Curses loads the terminal description, sets the terminal's modes, enters
// the alternate screen and keypad mode, and decodes keys (with ESCDELAY)
// and window sizes; it never draws. Keys are read from a pad, which curses
// never repaints, and after a resize or a stop the screen is repainted from
// the cells.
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

#include "cell_writer.h"
#include "palette.h"
#include "terminal_maps.h"
#include "text_screen.h"
#include "tty.h"

bool ScreenStarted;

static SCREEN* Terminal;
static WINDOW* KeyWindow;  // keys are read here; curses never repaints it
static FieldPlacement Field;
static bool SetupShown;           // the field holds the setup screen, not console text
static bool PlainShown;           // the window was laid out in the plain look
static bool CursorWanted = true;  // the cursor shape asks for a visible cursor
static bool WindowPending;        // the window is yet to be cleared for the field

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

// Places the field for the current window size, or the notice when it
// does not fit, on a window cleared for it.
static void LayOut() {
    WindowPending = false;
    Field = PlaceField(COLS, LINES);
    PlainShown = !(Field.fits && SetupShown);
    SetCellLayout(Field, COLS, LINES);
    RepaintWindow(PlainShown);
    if (Field.fits) return;
    SizeNotice notice;
    LayOutSizeNotice(COLS, LINES, notice);
    int top = (LINES - notice.count) / 2;
    for (int line = 0; line < notice.count; ++line) {
        int length = static_cast<int>(strlen(notice.text[line]));
        WritePlainText(top + line, (COLS - length) / 2, notice.text[line]);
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
    KeyWindow = newpad(1, 1);
    if (KeyWindow == nullptr) {
        endwin();
        return "the terminal cannot be set up";
    }
    ScreenStarted = true;
    TerminalTaken = 1;
    cbreak();  // Ctrl-C still raises SIGINT, Ctrl-Z still suspends
    noecho();
    nonl();
    intrflush(KeyWindow, FALSE);
    nodelay(KeyWindow, TRUE);
    if (getenv("ESCDELAY") == nullptr) set_escdelay(50);
    for (size_t i = 0; i < KeySequenceCount; ++i) define_key(KeySequences[i].bytes, KeySequences[i].key);
    // Keypad mode on; this also sends what curses has set up so far (the
    // alternate screen and the like), before any cell.
    keypad(KeyWindow, TRUE);
    // The palette follows the description's colours (and the user's wishes);
    // colours are used only where the terminal can be told them.
    ChoosePalette();
    ColourDepth depth = PaletteDepth();
    if (!HasString("setaf") || !HasString("setab")) depth = ColourNone;
    // Plain text in the terminal's default colours where it can return to them.
    StartCellWriter(depth, HasString("op"));
    PrepareSignalRestore();
    // The window is cleared at the first push, in the look the field has then.
    Field = PlaceField(COLS, LINES);
    PlainShown = !(Field.fits && SetupShown);
    SetCellLayout(Field, COLS, LINES);
    WindowPending = true;
    return nullptr;
}

// Sends what changed, places the cursor and shows or hides it. A stop
// asked for meanwhile waits until the output is complete.
void PushScreen() {
    if (!TerminalTaken) return;
    sigset_t stop, previous;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_BLOCK, &stop, &previous);
    if (ScreenRepaintPending) {
        // Resumed after a stop: the terminal showed something else meanwhile.
        ScreenRepaintPending = 0;
        ForgetTerminalState();
        LayOut();
    }
    // The setup screen has come or gone: the look of the blanks around it changes.
    if (WindowPending || (Field.fits && PlainShown == SetupShown)) LayOut();
    UpdateCells(ScreenCells, PlainShown, CursorColumn, CursorRow, CursorWanted);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

int ReadTerminalInput() { return wgetch(KeyWindow); }

// Repaints everything for a new window size.
void RelayoutScreen() {
    ForgetTerminalState();
    LayOut();
    PushScreen();
}

// Shows the screen, then gives the terminal to a child in its normal modes.
// The window stays on the launcher's screen (the alternate screen, where the
// terminal has one), so the child starts on the screen as the launcher left
// it, the banner of the ending included, with the cursor at the console's
// cursor; the user's own screen comes back only when the launcher ends.
// Hence no endwin here: it would leave that screen. The pen goes back to
// plain and the cursor is shown for the child.
void HandOverTerminal() {
    PushScreen();
    ResetCellPen();
    keypad(KeyWindow, FALSE);
    fflush(stdout);
    def_prog_mode();
    reset_shell_mode();
    TerminalTaken = 0;
    ChildHoldsScreen = 1;
}

// Takes the terminal back after a child and repaints it whole. A child may
// leave text, colours, a scrolling region and the cursor anywhere: the
// whole screen scrolls again, and the repaint assumes nothing of the rest.
void TakeBackTerminal() {
    reset_prog_mode();
    keypad(KeyWindow, TRUE);
    ChildHoldsScreen = 0;
    TerminalTaken = 1;
    ForgetTerminalState();
    if (change_scroll_region != nullptr) SendCapability(tiparm(change_scroll_region, 0, LINES - 1));
    LayOut();
    PushScreen();
}

// Leaves curses: no keys left for the shell, plain pen, cursor shown, modes as found.
void RestoreTerminal() {
    if (!TerminalTaken) return;
    TerminalTaken = 0;
    flushinp();  // no typed-ahead key reaches the shell
    ResetCellPen();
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
