// What the files of the Linux platform share above the terminal mechanics
// (tty/tty.h): the console's kept text and the program's ways out.
#pragma once

#include <stdint.h>

#include "platform.h"

// ---- console.cpp ----

// Forgets the console text of the current screen.
void ClearConsoleTail();
// Writes the console text of the last screen as plain lines.
void PrintConsoleTail();
// The place of a call, as an offset into the program image (for run-time errors).
uintptr_t CallerPlace(void* address);

// ---- keyboard.cpp ----

// After a DOSBox run: whether the player left a key in its keyboard buffer;
// the next KeystrokeWaiting answers this once, instead of the terminal.
void ReportPlayerKey(bool waiting);

// ---- ending.cpp: every way the program ends ----

// Ends with "^C" and exit code 255 when Ctrl-C was pressed.
void CheckBreak();
// Ends with "Runtime error NNN at XXXX:XXXX." and `status` as exit code.
[[noreturn]] void RuntimeError(Word status, uintptr_t place);
// Ends with one line on standard error and exit code 1: the terminal cannot
// hold the setup screen.
[[noreturn]] void RefuseTerminal(const char* reason);
// The terminal is gone: ends as the hang-up signal ends the program.
[[noreturn]] void EndOnHangUp();
// Ends after a child run that the signal cut short: the response file the
// tail names ("@NAME") erased, the terminal given back, then the end that
// signal brings everywhere else (the DOSBox route finished first).
struct DosRoute;
[[noreturn]] void EndAfterRun(int number, const char* tail, bool screenShown, DosRoute& dos);
// DOSBox ended before the player it ran: the response file the tail names
// erased, the route finished, the terminal given back, one line saying so
// on the user's screen, exit code 0.
[[noreturn]] void EndAfterDosboxClosed(const char* tail, DosRoute& dos);
// Before the setup screen: the DOS player cannot run (no DOSBox, no
// display); the line on standard error, exit code 1.
[[noreturn]] void RefuseDosPlayer(const char* line);
// Keeps a line for the user's own screen, printed on standard error once
// the terminal has been given back at the end (the first line kept wins).
void KeepEndNote(const char* text);
// Registers the one exit hook; called once at start.
void PrepareEnding();
