// The console: before the setup screen, plain lines on standard output and
// lines read from standard input; while the screen is up, characters at the
// cursor in the current colours on the cell buffer. The text written since
// the screen was last cleared is kept, to be printed again at the end once
// the terminal is given back. Ctrl-C is acted on before every write and read.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "console_line.h"
#include "linux_platform.h"
#include "posix_platform.h"
#include "terminal_maps.h"
#include "text_screen.h"
#include "tty.h"

extern "C" char __executable_start;  // start of the program's image, from the linker

static bool ConsoleCheck = true;
static bool PendingReturn;  // a CR written to standard output, waiting to see whether LF follows
static Byte Tail[2048];
static Word TailLength;

// The place of a call, as an offset into the program image.
uintptr_t CallerPlace(void* address) {
    return reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(&__executable_start);
}

// Console bytes as plain text on standard output, a piece at a time;
// false with errno set when the output failed.
static bool PutPlain(const Byte* text, size_t length, bool& pendingReturn) {
    const size_t Piece = 64;
    char out[Piece * (1 + MB_LEN_MAX)];
    while (length > 0) {
        size_t part = length < Piece ? length : Piece;
        size_t n = PlainConsoleText(text, part, OutputIsTerminal, pendingReturn, out, sizeof out);
        if (!WriteAll(STDOUT_FILENO, out, n)) return false;
        text += part;
        length -= part;
    }
    return true;
}

// Console bytes on standard output; a failure ends the program while the check is on.
static void WritePlain(const Byte* text, size_t length, uintptr_t place) {
    if (!PutPlain(text, length, PendingReturn) && ConsoleCheck) RuntimeError(StatusForErrno(errno), place);
}

// Remembers a console character of the current screen.
static void KeepInTail(Byte character) {
    if (TailLength == sizeof Tail) {
        // Keep the later half: the end of the text is what matters at the prompt.
        memmove(Tail, Tail + sizeof Tail / 2, sizeof Tail / 2);
        TailLength = sizeof Tail / 2;
    }
    Tail[TailLength++] = character;
}

// One console character onto the setup screen.
static void WriteOnScreen(Byte character) {
    KeepInTail(character);
    if (WriteConsoleCell(character)) RingBell();
}

// Console bytes to the screen while it is up, else to standard output.
static void WriteConsoleBytes(const Byte* text, size_t length, uintptr_t place) {
    CheckBreak();
    if (ScreenStarted) {
        for (size_t i = 0; i < length; ++i) WriteOnScreen(text[i]);
        return;
    }
    WritePlain(text, length, place);
}

// Writes the text at the cursor.
void ConsoleWrite(const ShortString& text) {
    WriteConsoleBytes(text.chars + 1, StringLength(text), CallerPlace(__builtin_return_address(0)));
}

// Writes one character at the cursor.
void ConsoleWriteChar(Byte character) { WriteConsoleBytes(&character, 1, CallerPlace(__builtin_return_address(0))); }

// Writes the text and a line end, in one piece.
void ConsoleWriteLine(const ShortString& text) {
    Byte line[ShortStringCapacity + 2];
    memcpy(line, text.chars + 1, StringLength(text));
    line[StringLength(text)] = 13;
    line[StringLength(text) + 1] = 10;
    WriteConsoleBytes(line, StringLength(text) + 2u, CallerPlace(__builtin_return_address(0)));
}

// Turns the check of console failures on or off.
void SetConsoleCheck(bool on) { ConsoleCheck = on; }

// A line from standard input before the setup screen: edited and echoed
// here on a terminal (line_input.cpp), else read as it comes. The end of
// input counts as ENTER.
static void ReadPlainLine(uintptr_t place) {
    if (InputIsTerminal && OutputIsTerminal && TerminalEchoes()) {
        int result = ReadEditedLine();
        if (result == LineBroken) {
            BreakEchoed = 0;  // no echo was on: the "^C" is ours to write
            CheckBreak();
        }
        if (result != LineRead && ConsoleCheck) RuntimeError(StatusForErrno(result), place);
        return;
    }
    bool newline = false;
    sigset_t previous;
    BlockWaitSignals(previous);
    for (;;) {
        CheckBreak();
        WaitForInput(previous);  // before the setup screen: the read meets the end
        CheckBreak();
        Byte byte;
        ssize_t n = read(STDIN_FILENO, &byte, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            int error = errno;
            UnblockWaitSignals(previous);
            if (ConsoleCheck) RuntimeError(StatusForErrno(error), place);
            break;
        }
        if (n == 0) break;
        if (byte == '\n') {
            newline = true;
            break;
        }
    }
    UnblockWaitSignals(previous);
    // The terminal echoed the ENTER where the output goes; otherwise end the line here.
    if (!(newline && OutputIsTerminal && TerminalEchoes())) WritePlain(reinterpret_cast<const Byte*>("\r\n"), 2, place);
}

// Echoes what ConsoleReadLine reads while the screen is up.
void EchoConsoleBytes(const Byte* bytes, Word count) {
    for (Word i = 0; i < count; ++i) WriteOnScreen(bytes[i]);
}

// Reads and drops one line, echoing it on the screen while it is up.
void ConsoleReadLine() {
    uintptr_t place = CallerPlace(__builtin_return_address(0));
    CheckBreak();
    if (!ScreenStarted) {
        ReadPlainLine(place);
        return;
    }
    EditConsoleLine();
}

// Blanks the field in the current colours; the console text starts afresh.
void ClearScreen() {
    ClearCells(CurrentAttribute);
    ClearConsoleTail();
    ShowPlainText();
}

// Forgets the console text of the screen.
void ClearConsoleTail() { TailLength = 0; }

// Writes the last screen's console text as plain lines, ending with a line end.
void PrintConsoleTail() {
    if (TailLength == 0) return;
    bool pending = false;
    if (Tail[TailLength - 1] != 10) KeepInTail(10);  // leave the shell prompt on a line of its own
    PutPlain(Tail, TailLength, pending);
    TailLength = 0;
}

// Takes over the terminal on the first call; blanks the field and shows the cursor.
void SetTextMode3() {
    if (!ScreenStarted) {
        const char* refusal = StartScreen();
        if (refusal != nullptr) RefuseTerminal(refusal);
    }
    ClearCells(PlainAttribute);
    ClearConsoleTail();
    ShowPlainText();
    WantCursor(true);
}
