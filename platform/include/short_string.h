// ShortString: text of at most 255 bytes, its length in chars[0] and its
// characters in chars[1] onwards. Positions are counted from 1. Every store
// and every join cuts to the room there is; nothing ever overflows.
#pragma once

#include <stdint.h>

typedef uint8_t Byte;
typedef uint16_t Word;

const Word ShortStringCapacity = 255;

struct ShortString {
    Byte chars[256];
};

// Number of characters held.
inline Byte StringLength(const ShortString& s) { return s.chars[0]; }

// Character at position 1..length; 0 outside the text.
inline Byte CharAt(const ShortString& s, Word position) {
    return (position >= 1 && position <= s.chars[0]) ? s.chars[position] : 0;
}

// Store a NUL-terminated text, cut to 255 characters.
void SetString(ShortString& target, const char* text);

// Store a text into a ShortString declared with room for `maximum` (<= 255).
void StoreString(ShortString& target, const ShortString& source, Byte maximum);

// Append a text or one character; whatever does not fit in 255 is cut.
// The tail may be the target itself.
void AppendString(ShortString& target, const ShortString& tail);
void AppendText(ShortString& target, const char* tail);
void AppendChar(ShortString& target, Byte character);

// The part of `source` from `first` (counted from 1) of `count` characters,
// only as far as it lies inside the text. target may be source.
void TakePart(ShortString& target, const ShortString& source, Word first, Word count);

// The text as a NUL-terminated C string in `out` (room for `maximum` + 1
// bytes); a longer text is cut to `maximum` characters.
void CopyToCString(const ShortString& s, char* out, Byte maximum = ShortStringCapacity);

// Same length and the same bytes; letter case counts.
bool SameString(const ShortString& a, const ShortString& b);
