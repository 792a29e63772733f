// State and procedures shared by the files of the Linux terminal platform.
//
// The terminal goes through three stages. Before the setup screen is first
// shown, console output is plain lines on standard output and nothing of
// the terminal's modes is changed. The first SetTextMode3 starts curses:
// from then on the 80x25 cell buffer (text_screen.h) is the screen, drawn
// centred in the window whenever the program is about to wait. While a
// child program runs, the terminal is handed back in its normal modes.
#pragma once

#include <signal.h>
#include <stdint.h>
#include <sys/types.h>

#include "platform.h"

// Curses has been started by the first SetTextMode3.
extern bool ScreenStarted;
// Curses owns the terminal right now (not before start, during a child run
// or after the end); read by the signal handlers.
extern volatile sig_atomic_t TerminalTaken;
// A child program runs on the launcher's (alternate) screen; read by the
// signal handlers, which then only leave that screen.
extern volatile sig_atomic_t ChildHoldsScreen;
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
// The launcher's dispositions around a child run: SIGINT and SIGQUIT
// ignored, SIGTSTP default, termination and hang-up recorded for the wait;
// and back afterwards (safe to call twice).
void IgnoreSignalsForChild();
void RestoreSignalsAfterChild();
// Waits for the child: 0 with its wait status once it has ended, or the
// termination or hang-up signal the launcher received first.
int WaitForChild(pid_t child, int& status);
// Gives the terminal back (the launcher's screen left, the modes found)
// and dies of the signal.
[[noreturn]] void EndBySignal(int number);
// In the child before exec: the dispositions the launcher was started with.
void ResetSignalsInChild();
// Puts the terminal modes found at start-up back.
void RestoreFoundModes();

// ---- screen_terminal.cpp ----

// Checks the terminal and starts curses; ends with exit code 1 when there is
// no usable terminal.
void StartScreen();
// Draws what changed in the cell buffer and places the cursor.
void PushScreen();
// Lays the field out again after a change of window size and repaints.
void RelayoutScreen();
// Hands the terminal over to a child program, and takes it back.
void HandOverTerminal();
void TakeBackTerminal();
// The field holds console text from now on (plain colours), until the next
// direct cell write brings the setup screen's exact colours back.
void ShowPlainText();
// True while the setup screen is up but the window is too small to show it
// and the size notice stands in its place.
bool SetupHiddenByNotice();
// Gives the terminal back as found; safe to call more than once.
void RestoreTerminal();
// After the terminal is given back: the last screen's console text where
// the user sees it at the prompt.
void ShowConsoleTailAfterEnd();

// ---- keyboard.cpp ----

// Waiting for input without missing a signal: block Ctrl-C and window-size
// signals, check for them, then wait with them let through. WaitForInput
// returns when standard input has something or a signal came, and ends the
// program as on a hang-up when the input is gone.
void BlockWaitSignals(sigset_t& previous);
void UnblockWaitSignals(const sigset_t& previous);
void WaitForInput(const sigset_t& previous);
// Empties the typed-ahead keys.
void DiscardTypedKeys();

// ---- line_input.cpp ----

// A console line from a terminal that echoes, before the setup screen:
// echoed and edited here, special keys dropped. Returns 0, or the error
// number of a failed read.
int ReadEditedLine();

// ---- console.cpp ----

// Ends with "^C" and exit code 255 when Ctrl-C was pressed.
void CheckBreak();
// Forgets the console text of the current screen.
void ClearConsoleTail();
// Ends with "Runtime error NNN at XXXX:XXXX." and `status` as exit code.
[[noreturn]] void RuntimeError(Word status, uintptr_t place);
// Writes the console text of the last screen as plain lines.
void PrintConsoleTail();
