// Every way the Linux program ends, in one place. Each gives the terminal
// back before its last words, so that they land on the user's own screen:
//
//   EndProgram          screen shown, terminal given back, the last
//                       screen's console text repeated, exit code
//   Ctrl-C (CheckBreak) typed-ahead keys dropped, "^C", terminal given
//                       back (EndProgram, or plain exit before the screen), 255
//   RuntimeError        terminal given back, the report on standard error
//   RefuseTerminal      nothing taken yet; one line on standard error, 1
//   EndOnHangUp         the terminal is gone: dies of SIGHUP
//   EndAfterRun         a child run cut short by a signal: the response file
//                       and the DOSBox route's directory erased, then the
//                       Ctrl-C end or death by that signal (DieOfSignal gives
//                       the terminal back with pre-built bytes)
//   EndAfterDosboxClosed  DOSBox ended before the player: the response file
//                       and the route's directory erased, one line, 0
//   RefuseDosPlayer     before the setup screen, DOSBox cannot run the DOS
//                       player: one line on standard error, 1
//   any other exit()    the one exit hook gives the terminal back
//
// Fatal signals arriving at any other moment give the terminal back in
// their handler (tty/signals.cpp), with async-signal-safe calls alone. The
// exit hook also prints the line kept for the end (KeepEndNote), after the
// console text.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "console_line.h"
#include "dos_player.h"
#include "linux_platform.h"
#include "posix_platform.h"
#include "terminal_maps.h"
#include "tty.h"

static char EndNote[4608];

// The one exit hook: the terminal given back, then the kept line and where
// the DOSBox route kept its directories.
static void AtExit() {
    RestoreTerminal();
    if (EndNote[0] != 0) fprintf(stderr, "%s\n", EndNote);
    EndNote[0] = 0;
    fputs(KeptDosDirectories(), stderr);
}

void PrepareEnding() { atexit(AtExit); }

void KeepEndNote(const char* text) {
    if (EndNote[0] != 0) return;
    snprintf(EndNote, sizeof EndNote, "%s", text);
}

// Shows the screen, gives the terminal back, repeats the console text and exits.
void EndProgram(Byte code) {
    PushScreen();
    bool screenShown = TerminalTaken;
    RestoreTerminal();
    if (screenShown) {
        if (CursorPlacedUnderConsoleText())
            ClearConsoleTail();
        else
            PrintConsoleTail();
    }
    exit(code);
}

// Ctrl-C: the typed-ahead keys go, "^C" and a line end are written, and
// the program ends with 255.
[[noreturn]] static void EndWithBreak() {
    BreakPending = 0;
    DiscardTypedKeys();
    if (TerminalTaken) {
        static const Byte Caret[4] = {'^', 'C', 13, 10};
        EchoConsoleBytes(Caret, 4);
        EndProgram(255);
    }
    // In cooked mode the terminal has already shown "^C" itself.
    const char* text = BreakWasEchoed() ? "\n" : "^C\n";
    WriteAll(STDOUT_FILENO, text, strlen(text));
    exit(255);
}

// Acts on a Ctrl-C seen since the last check.
void CheckBreak() {
    if (BreakPending) EndWithBreak();
}

// Gives the terminal back, reports the failure on standard error and ends.
void RuntimeError(Word status, uintptr_t place) {
    RestoreTerminal();
    char text[64];
    FormatRuntimeError(status, place, text, sizeof text - 1);
    size_t length = strlen(text);
    text[length++] = '\n';
    WriteAll(STDERR_FILENO, text, length);
    exit(status & 0xFF);
}

// One line on standard error when the setup screen cannot be shown.
void RefuseTerminal(const char* reason) {
    char text[200];
    int length = snprintf(text, sizeof text, "QUENDRAL.EXE: needs an interactive terminal: %s\n", reason);
    WriteAll(STDERR_FILENO, text, static_cast<size_t>(length));
    exit(1);
}

// The signal's handler gives the terminal back and dies; where hang-up is
// ignored, the terminal is given back here and the end is the same.
void EndOnHangUp() {
    raise(SIGHUP);
    RestoreTerminal();
    _exit(128 + SIGHUP);
}

// Erases the response file a command tail "@NAME" hands to the child.
static void EraseResponseFile(const char* tail) {
    if (tail[0] == '@' && tail[1] != 0) unlink(tail + 1);
}

void EndAfterDosboxClosed(const char* tail, DosRoute& dos) {
    char line[320];
    snprintf(line, sizeof line, "DOSBox was closed before %s ended: the demo stops.", dos.name);
    EraseResponseFile(tail);
    FinishDosRoute(dos);
    ClearConsoleTail();
    KeepEndNote(line);
    EndProgram(0);
}

void RefuseDosPlayer(const char* line) {
    WriteAll(STDERR_FILENO, line, strlen(line));
    WriteAll(STDERR_FILENO, "\n", 1);
    exit(1);
}

void EndAfterRun(int number, const char* tail, bool screenShown, DosRoute& dos) {
    EraseResponseFile(tail);
    FinishDosRoute(dos);
    RestoreSignalsAfterChild();
    if (number == SIGINT) {
        // As Ctrl-C anywhere else: the screen taken back, "^C", exit code 255.
        ClearConsoleTail();
        if (screenShown) TakeBackTerminal();
        BreakEchoed = 0;
        BreakPending = 1;
        CheckBreak();
    }
    DieOfSignal(number);
}
