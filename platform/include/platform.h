// The launcher's view of the machine: console, colour text screen, keyboard,
// clock, environment, files, child programs and the processor checks.
//
// Everything here is in the program's own terms. Keys are bytes: a plain key
// is its character; an extended key is 0 followed by its PC scan code.
// Colours are PC colour numbers; an attribute byte holds the foreground in
// bits 0-3, the background in bits 4-6 and blink in bit 7. The screen is 80
// columns by 25 rows, (column, row) from 0, cell index row * 80 + column.
// File failures set a status number (see IoResultCode) instead of stopping.
//
// Which implementation is linked is the build's choice: the terminal one for
// the real program, a scripted in-memory one for the unit tests.
#pragma once

#include "short_string.h"

// ---- Key bytes and scan codes ----
const Byte KeyExtended = 0;
const Byte KeyEnter = 13;
const Byte KeyEscape = 27;
const Byte KeyBackspace = 8;
const Byte ScanHome = 71;
const Byte ScanUp = 72;
const Byte ScanPageUp = 73;
const Byte ScanLeft = 75;
const Byte ScanRight = 77;
const Byte ScanEnd = 79;
const Byte ScanDown = 80;
const Byte ScanPageDown = 81;
const Byte ScanInsert = 82;
const Byte ScanDelete = 83;
const Byte ScanF1 = 59;  // F1 to F10 are 59 to 68

// ---- Screen geometry ----
const Byte ScreenColumns = 80;
const Byte ScreenRows = 25;
const Word ScreenCellCount = 2000;

// ---- File status numbers (IoResultCode) ----
const Word IoOk = 0;
const Word IoFileNotFound = 2;
const Word IoPathNotFound = 3;
const Word IoTooManyOpenFiles = 4;
const Word IoAccessDenied = 5;
const Word IoDiskWriteError = 101;
const Word IoFileNotOpen = 103;
const Word IoFileNotOpenForOutput = 105;
const Word IoDeviceErrorBase = 150;  // + device error: 150 write-protected, 152 not ready, 162 general failure

// ---- Start-up ----

// Binds the console to the screen, installs the Ctrl-Break watch.
void StartPlatform();

// ---- Console (writes at the cursor in the current colours) ----
// Carriage return goes to the left edge, line feed to the next line
// (scrolling at the bottom), backspace one column left, 7 rings the bell.
// Ctrl-Break pressed earlier ends the program with "^C" and exit code 255.

void ConsoleWrite(const ShortString& text);
void ConsoleWriteChar(Byte character);
void ConsoleWriteLine(const ShortString& text);  // text, then CR LF
void ConsoleWrite(const char* text);
void ConsoleWriteLine(const char* text);

// With the check on (the default) a console write that fails ends the
// program with "Runtime error NNN at ..." and the status as exit code.
void SetConsoleCheck(bool on);

// Waits for ENTER, echoing; BACKSPACE removes the last character; at most
// 126 are held. The line is discarded; the cursor ends on the next line.
void ConsoleReadLine();

// Bits 0-3 of the current colours (and clears blink); bits 4-6.
void SetTextColor(Byte color);
void SetTextBackground(Byte color);

// Every cell blank in the current colours; cursor to the top left.
void ClearScreen();

// 80x25 colour text: screen cleared, cursor at the top left in its standard
// (visible) shape. The first call takes over the display.
void SetTextMode3();

// ---- Display memory and cursor ----

// Writes one cell at index row * 80 + column; an index of 2000 or more is ignored.
void WriteScreenCell(Word index, Byte character, Byte attribute);

// Cursor shape as scan lines; a start line above the end line hides it.
void SetCursorShape(Byte startLine, Byte endLine);

// Moves the (possibly hidden) cursor; console writes continue from there.
void SetCursorPosition(Byte column, Byte row);

// ---- Keyboard ----

// Waits for a key; 0 for an extended key, whose scan code the next call returns at once.
Byte ReadKeystroke();

// True when a key, or the scan code of an extended key, is waiting. Never waits.
bool KeystrokeWaiting();

// ---- Time ----

void PauseMs(Word milliseconds);
void GetCalendarDate(Word& year, Word& month, Word& day, Word& dayOfWeek);  // dayOfWeek 0 = Sunday
void GetClockTime(Word& hour, Word& minute, Word& second, Word& hundredths);

// ---- Environment ----

// The value as stored, at most 255 characters; empty when the name is not set.
void GetEnvironmentValue(const ShortString& name, ShortString& value);

// ---- Child programs ----

// Runs the program file `path` (relative to the current directory, never
// searched for) with `tail` as its command tail, unchanged, and the
// launcher's environment; returns when it has ended. Whether it could be
// started is not reported.
void RunProgram(const ShortString& path, const ShortString& tail);

// ---- Text files ----

const Word TextFileBufferSize = 128;

enum : Byte { FileClosed = 0, FileReading = 1, FileWriting = 2 };

struct TextFile {
    ShortString name;  // as bound by the caller
    int16_t handle;
    Byte mode;
    Word buffered;
    Byte buffer[TextFileBufferSize];
};

// Later operations use this name (at most 79 characters).
void BindFile(TextFile& file, const ShortString& name);
void OpenFileForReading(TextFile& file);
// A new empty file, or an existing one emptied.
void CreateFile(TextFile& file);
// Text goes out in order through the 128-byte buffer. While a failure is
// pending (not yet read with IoResultCode), writes do nothing.
void WriteFileText(TextFile& file, const ShortString& text);
void WriteFileText(TextFile& file, const char* text);
void WriteFileChar(TextFile& file, Byte character);
void WriteFileLineEnd(TextFile& file);  // the two bytes 13 10
// Writes what is buffered, then closes; a file not open gives 103.
void CloseFile(TextFile& file);
// Deletes the (closed) file under its bound name.
void EraseFile(TextFile& file);

// The status of the file operations since the last read (0 = success); reading clears it.
Word IoResultCode();

// ---- Ending ----

// Ends at once: console output complete, the display given back, exit code `code`.
[[noreturn]] void EndProgram(Byte code);

// ---- Processor ----

bool ProcessorIs386();
bool InVirtualMode();  // protected or virtual-8086 mode

// Interrupt vectors as segment:offset in one 32-bit value.
typedef uint32_t InterruptVector;
InterruptVector GetInterruptVector(Byte number);
void SetInterruptVector(Byte number, InterruptVector handler);
