// Shared helpers of the choice box tests: synthetic lists and a box run
// that stops where the scripted keys run out.
#pragma once

#include <string>
#include <vector>

#include "screen.h"
#include "test_support.h"

// Entries of the given lengths; entry i is made of the letter 'a' + i.
inline std::vector<ShortString> EntriesOfLengths(const std::vector<int>& lengths) {
    std::vector<ShortString> list(lengths.size());
    for (size_t i = 0; i < lengths.size(); ++i)
        SetString(list[i], std::string(static_cast<size_t>(lengths[i]), static_cast<char>('a' + i)).c_str());
    return list;
}

inline ShortString Title(const char* text) {
    ShortString title;
    SetString(title, text);
    return title;
}

struct BoxOutcome {
    Byte command;   // '.' while the box still waits for a key
    Byte selected;  // the caller's variable afterwards
};

// Draws the backdrop, then runs the box until it returns or the keys run out.
inline BoxOutcome RunBox(const ShortString list[], Byte count, Byte selected, const ShortString& title) {
    DrawBackdrop();
    Byte command = 0;
    try {
        RunChoiceBox(list, count, selected, title, command);
    } catch (const ScriptExhausted&) {
    }
    return {command, selected};
}
