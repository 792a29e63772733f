// The scripted in-memory platform, for unit tests: keys come from a script,
// the date, clock, environment and processor answers are set by the test,
// console output is kept as a transcript and drawn on the in-memory screen,
// and child programs are recorded (with an optional stand-in to run).
// Files are real, in the current directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform.h"
#include "text_screen.h"

// Thrown by EndProgram, so a test can run a phase to its end.
struct ProgramEnded {
    int code;
};

// Thrown by ReadKeystroke or ConsoleReadLine when the script has run dry.
struct ScriptExhausted {};

struct ScriptedRun {
    std::string path;
    std::string tail;
};

// Everything back to a fresh machine: screen zeroed, no keys, no variables,
// 1 Jan 2026 (Thursday) 12:00, a 386 in real mode, console checks on.
void ScriptReset();

void ScriptKeys(const std::string& bytes);  // plain key bytes, in order
void ScriptExtendedKey(Byte scanCode);      // 0 then the scan code
// Ctrl-Break pressed after the keys scripted so far have been read.
void ScriptCtrlBreak();

void ScriptDate(Word year, Word month, Word day, Word dayOfWeek);
void ScriptTime(Word hour, Word minute, Word second, Word hundredths);
void ScriptEnvironment(const std::string& name, const std::string& value);
void ScriptProcessor(bool is386, bool virtualMode);

// Called inside RunProgram, after the run is recorded.
void ScriptOnRun(std::function<void(const ScriptedRun&)> player);
// Called each time the program asks for a keystroke, before it is taken: by
// ReadKeystroke, which ConsoleReadLine reads its line with too (not for the
// scan code that follows a 0).
void ScriptOnKeyRead(std::function<void()> observer);

// What happened.
const std::string& ScriptTranscript();       // every console byte written
const std::string& ScriptUncheckedOutput();  // the console bytes written with the check off
const std::vector<ScriptedRun>& ScriptRuns();
int ScriptClockReads();          // GetClockTime calls
int ScriptDateReads();           // GetCalendarDate calls
int ScriptTextModeSets();        // SetTextMode3 calls
unsigned long ScriptPausedMs();  // total of PauseMs
int ScriptLineReads();           // ConsoleReadLine calls
bool ScriptCursorHidden();
// The cursor shape last set, as scan lines (6 and 7 after a mode set).
void ScriptCursorShape(Byte& startLine, Byte& endLine);
int ScriptBells();
size_t ScriptKeysLeft();
int ScriptCellWritesOutside();  // WriteScreenCell calls with an index of 2000 or more

// One cell of the in-memory screen.
Byte ScreenChar(Byte column, Byte row);
Byte ScreenAttr(Byte column, Byte row);
