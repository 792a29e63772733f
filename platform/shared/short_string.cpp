// ShortString operations. Freestanding: no library calls.
#include "short_string.h"

// Copies the C text's bytes into positions 1 onward until its terminator or ShortStringCapacity,
// whichever comes first, then sets the length byte; a longer text is cut at capacity.
void SetString(ShortString& target, const char* text) {
    Word n = 0;
    while (n < ShortStringCapacity && text[n] != 0) {
        target.chars[n + 1] = static_cast<Byte>(text[n]);
        ++n;
    }
    target.chars[0] = static_cast<Byte>(n);
}

// Keeps the smaller of the source length and `maximum`: a 100-character source with maximum 79
// stores 79 characters.
void StoreString(ShortString& target, const ShortString& source, Byte maximum) {
    Byte n = source.chars[0] < maximum ? source.chars[0] : maximum;
    for (Word i = 1; i <= n; ++i) target.chars[i] = source.chars[i];
    target.chars[0] = n;
}

// `out` must hold `maximum` + 1 bytes, since the terminator goes at out[n].
void CopyToCString(const ShortString& s, char* out, Byte maximum) {
    Byte n = s.chars[0] < maximum ? s.chars[0] : maximum;
    for (Word i = 0; i < n; ++i) out[i] = static_cast<char>(s.chars[i + 1]);
    out[n] = 0;
}

// On a full string the character is dropped and nothing changes.
void AppendChar(ShortString& target, Byte character) {
    if (target.chars[0] < ShortStringCapacity) {
        ++target.chars[0];
        target.chars[target.chars[0]] = character;
    }
}

void AppendString(ShortString& target, const ShortString& tail) {
    // Copy the length first: tail may be target itself.
    Byte n = tail.chars[0];
    for (Word i = 1; i <= n; ++i) AppendChar(target, tail.chars[i]);
}

void AppendText(ShortString& target, const char* tail) {
    for (Word i = 0; tail[i] != 0 && target.chars[0] < ShortStringCapacity; ++i)
        AppendChar(target, static_cast<Byte>(tail[i]));
}

// Built in a local copy so that `target` may be `source`; a `first` of 0 counts as position 1 with
// one fewer character, so first 0 and count 3 take positions 1 and 2.
void TakePart(ShortString& target, const ShortString& source, Word first, Word count) {
    ShortString part;
    part.chars[0] = 0;
    // Positions first .. first + count - 1, kept to 1 .. length.
    Word length = source.chars[0];
    Word start = first;
    if (start == 0) {
        start = 1;
        if (count > 0) --count;
    }
    for (Word i = start; i <= length && static_cast<Word>(i - start) < count; ++i) AppendChar(part, source.chars[i]);
    StoreString(target, part, 255);
}

// Strings of different lengths differ without any byte being compared.
bool SameString(const ShortString& a, const ShortString& b) {
    if (a.chars[0] != b.chars[0]) return false;
    for (Word i = 1; i <= a.chars[0]; ++i)
        if (a.chars[i] != b.chars[i]) return false;
    return true;
}
