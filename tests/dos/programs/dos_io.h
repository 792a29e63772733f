// Small MS-DOS services for the test programs, on dos_calls.h: files on DOS
// handles, the command tail, the colour text screen and decimal numbers.
#pragma once

#include <stdint.h>

#include "dos_calls.h"

// Files: a handle, or -1.
int FileCreate(const char* path);
int FileOpen(const char* path);
// Bytes read, or -1.
int FileRead(int handle, void* buffer, uint16_t count);
bool FileWrite(int handle, const void* bytes, uint16_t count);
void FileClose(int handle);
// Creates `path` holding exactly `bytes`.
bool WriteWholeFile(const char* path, const void* bytes, uint16_t count);

// The command tail as DOS left it at PSP:80h (not terminated).
uint8_t CommandTailLength();
const char* CommandTail();
// The command tail with its blanks taken out, terminated: a file name given
// to the program. `path` holds at least 127 bytes.
void CommandTailPath(char* path);

// A run of far bytes into the program's segment.
void CopyFromFar(uint16_t segment, uint16_t offset, uint8_t* out, uint16_t count);

// The screen as the tests read it: the 4,000 bytes at B800:0000, then the
// video mode, the cursor column and row, and the cursor's start and end scan lines.
const uint16_t SnapshotSize = 4005;
void TakeSnapshot(uint8_t* out);

// `value` in decimal at `out`, not terminated; returns the number of digits.
uint16_t FormatDecimal(uint32_t value, char* out);
// Reads a decimal number at `text`, moving it past the digits and any blanks before them.
uint32_t ParseDecimal(const char*& text, const char* end);

// Copies a terminated string; returns the position of the terminator in `out`.
char* CopyText(char* out, const char* text);
