// What every platform's console shares: the current colours and their
// setters, and console writes of C texts.
#include "console_colours.h"

Byte CurrentAttribute = 0x07;

// Sets bits 0-3 of the current colours and clears blink.
void SetTextColor(Byte color) { CurrentAttribute = static_cast<Byte>((CurrentAttribute & 0x70) | (color & 0x0F)); }

// Sets bits 4-6 of the current colours.
void SetTextBackground(Byte color) {
    CurrentAttribute = static_cast<Byte>((CurrentAttribute & 0x8F) | ((color & 0x07) << 4));
}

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
