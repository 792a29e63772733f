// The terminal mechanics under the Linux platform: curses, the terminal's
// modes, signals, key decoding and the screen output. Nothing here calls
// the platform files above it: a Ctrl-C is recorded in BreakPending and
// reported to the caller, and a terminal that cannot be used is reported
// as a reason; the platform decides how the program ends (ending.cpp).
//
// The terminal goes through three stages. Before the setup screen is first
// shown, console output is plain lines on standard output and nothing of
// the terminal's modes is changed. StartScreen starts curses: from then on
// the 80x25 cell buffer (text_screen.h) is the screen, drawn centred in the
// window whenever the program is about to wait (the cell writer sends it;
// curses only loads the terminal description, sets modes and reads keys).
// While a child program runs, the terminal is handed back in its normal
// modes.
#pragma once

#include <signal.h>
#include <stdint.h>
#include <sys/types.h>

#include "platform.h"

// Curses has been started by StartScreen.
extern bool ScreenStarted;
// Curses owns the terminal right now (not before start, during a child run
// or after the end); read by the signal handlers.
extern volatile sig_atomic_t TerminalTaken;
// A child program runs on the launcher's (alternate) screen; read by the
// signal handlers, which then only leave that screen.
extern volatile sig_atomic_t ChildHoldsScreen;
// The program was stopped and resumed while it held the terminal: the
// next push repaints the whole screen.
extern volatile sig_atomic_t ScreenRepaintPending;
// Ctrl-C seen and not yet acted on; whether the terminal echoed it itself.
extern volatile sig_atomic_t BreakPending;
extern volatile sig_atomic_t BreakEchoed;

// Standard input and output as found at start-up.
extern bool InputIsTerminal;
extern bool OutputIsTerminal;

// ---- signals.cpp ----

// Records the terminal modes found and installs the signal handlers.
void InstallSignalWatch();
// Pre-builds the bytes a fatal signal writes to give the terminal back.
void PrepareSignalRestore();
// True when Ctrl-C was echoed as "^C" by the terminal in its cooked mode.
bool BreakWasEchoed();
// True when standard input is a terminal that echoes what is typed.
bool TerminalEchoes();
// The launcher's dispositions around a child run: for a child that gets
// the terminal SIGINT and SIGQUIT ignored, SIGTSTP default; for one that
// does not (it runs in its own process group), Ctrl-C and quit kept by the
// launcher; termination and hang-up recorded for the wait in both; and back
// afterwards (safe to call twice).
void IgnoreSignalsForChild(bool childHasTerminal = true);
void RestoreSignalsAfterChild();
// Waits for the child: 0 with its wait status once it has ended, or the
// termination or hang-up signal the launcher received first (for a child
// without the terminal also quit, and SIGINT for a Ctrl-C).
int WaitForChild(pid_t child, int& status);
// Gives the terminal back with the pre-built bytes (the launcher's screen
// left, the modes found) and dies of the signal.
[[noreturn]] void DieOfSignal(int number);
// From a Ctrl-Z handler: stops the program as the default action would;
// returns when it runs again, with the handler unset.
void StopNow();
// In the child before exec: the dispositions the launcher was started with.
void ResetSignalsInChild();
// Puts the terminal modes found at start-up back.
void RestoreFoundModes();

// ---- terminal_screen.cpp ----

// Checks the terminal and starts curses. Returns nullptr, or why the setup
// screen cannot be shown on this terminal (nothing is changed then).
const char* StartScreen();
// Sends what changed in the cell buffer and places the cursor.
void PushScreen();
// The next key byte or curses key code from the key window (curses' wgetch
// on a window it never repaints); ERR when none is waiting.
int ReadTerminalInput();
// Lays the field out again after a change of window size and repaints.
void RelayoutScreen();
// Hands the terminal over to a child program, and takes it back.
void HandOverTerminal();
void TakeBackTerminal();
// The field holds console text from now on (plain colours), until
// ShowSetupScreen brings the setup screen's exact colours back.
void ShowPlainText();
void ShowSetupScreen();
// Whether the cursor is to be shown at the next push.
void WantCursor(bool visible);
// Sounds the terminal's bell.
void RingBell();
// True while the setup screen is up but the window is too small to show it
// and the size notice stands in its place.
bool SetupHiddenByNotice();
// Gives the terminal back as found; safe to call more than once.
void RestoreTerminal();
// After the terminal is given back: true when the last screen's console
// text still stands on the terminal and the cursor has been put under it;
// false when the user's own screen came back and the text must be printed.
bool CursorPlacedUnderConsoleText();

// ---- key_reader.cpp ----

// Waiting for input without missing a signal: block Ctrl-C and window-size
// signals, check for them, then wait with them let through. WaitForInput
// returns when standard input has something or a signal came; false when
// the terminal is gone (hung up) while the screen is up.
void BlockWaitSignals(sigset_t& previous);
void UnblockWaitSignals(const sigset_t& previous);
bool WaitForInput(const sigset_t& previous);
// True when a key can be taken without waiting (fetching it if need be).
bool KeyAvailable();
// The next key byte; only after KeyAvailable said so.
Byte TakeKey();
// True when standard input has ended before the setup screen.
bool InputAtEnd();
// Empties the typed-ahead keys.
void DiscardTypedKeys();

// ---- line_editor.cpp ----

// What ReadEditedLine reports besides an error number.
const int LineRead = 0;
const int LineBroken = -1;  // Ctrl-C: the modes found are back, nothing echoed it

// A console line from a terminal that echoes, before the setup screen:
// echoed and edited here, special keys dropped. Returns LineRead,
// LineBroken, or the error number of a failed read.
int ReadEditedLine();
