// Console writes of C texts, shared by every platform.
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
