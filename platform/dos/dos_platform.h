// What the parts of the MS-DOS platform share: the Ctrl-Break watch, the
// interrupt handlers of handlers.S and the vectors taken over at start-up.
#pragma once

#include "dos_calls.h"
#include "platform.h"

// Set by the Ctrl-Break (1Bh) and Ctrl-C (23h) handlers.
extern "C" volatile Byte BreakPending;
// Set by the critical-error handler (24h), with the device error number.
extern "C" volatile Byte CriticalErrorSeen;
extern "C" volatile Byte CriticalErrorCode;
// Cleared by the invalid-opcode trap.
extern "C" volatile Byte Found386;

extern "C" void BreakHandler();
extern "C" void CtrlCHandler();
extern "C" void CriticalErrorHandler();
extern "C" void InvalidOpcodeTrap();

// The processor's answers, one instruction each (handlers.S): the trial
// read of control register 0 that InvalidOpcodeTrap skips on an older
// processor, and the machine status word.
extern "C" void ProcessorTrial();
extern "C" Word ReadMachineStatusWord();

// Display memory and the BIOS data area.
const uint16_t BiosData = 0x40;
const uint16_t ColourText = 0xB800;

// Start-up of the console (console.cpp): mode 3 unless a text mode is on,
// and the current colours from the cell under the cursor.
void EnsureTextMode();
void TakeColoursAtCursor();
// 80x25 text mode 3, set unless it is on.
void EnsureTextMode3();

// The cursor shape found at start, put back by the Ctrl-Break end (system.cpp).
void RestoreStartCursor();

// Set once a child program has run (programs.cpp): the keys still waiting
// are then its leftovers, and a Ctrl-Break end cleans up after the run.
extern bool ChildHasRun;
// Erases the file a command tail "@NAME" handed to the last child.
void EraseFileNamedInTail();

// Installs the launcher's handlers of 1Bh, 23h and 24h, or puts back the ones found.
void InstallHandlers();
void RestoreHandlers();

// Console bytes at the cursor, the cursor left behind them (console.cpp).
void WriteConsoleBytes(const Byte* text, Word length);
// Moves the BIOS cursor of a display page.
void PlaceCursor(Byte page, Byte column, Byte row);

// Ends with "^C" and exit code 255 when a Ctrl-Break has been seen (ending.cpp).
void CheckBreak();

// Empties the BIOS keyboard buffer.
void DiscardTypedKeys();
