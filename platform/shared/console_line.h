// The line editing of ConsoleReadLine, shared by the platforms that read the
// line key by key; each platform supplies the echo.
#pragma once

#include "platform.h"

// Reads keys until ENTER and drops the line: up to 126 typed characters are
// echoed, BACKSPACE rubs out the last one, an extended key edits nothing;
// the line end is echoed last.
void EditConsoleLine();

// Writes the bytes at the console cursor (supplied by the platform).
void EchoConsoleBytes(const Byte* bytes, Word count);
