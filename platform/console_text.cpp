// Console and file writes of C texts, shared by every platform.
#include "platform.h"

void ConsoleWrite(const char* text) {
    ShortString s;
    SetString(s, text);
    ConsoleWrite(s);
}

void ConsoleWriteLine(const char* text) {
    ShortString s;
    SetString(s, text);
    ConsoleWriteLine(s);
}

void WriteFileText(TextFile& file, const char* text) {
    ShortString s;
    SetString(s, text);
    WriteFileText(file, s);
}
