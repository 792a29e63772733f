// Keys as a terminal sends them, and a small notation for writing them down.
//
// Notation: plain characters stand for themselves; a name in angle brackets
// is one key: <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins>
// <Del> <F1>..<F10> <Enter> <Esc> <Tab> <Backspace> <C-c> <C-z> <C-x> (any
// Ctrl letter), <lt> for a literal '<', and <wait:N> for a pause of N ms.
// "<Down><Down><Enter>" is three keys; "abc" three more.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

enum class Key {
    Up,
    Down,
    Right,
    Left,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Enter,
    Escape,
    Tab,
    Backspace,
    CtrlC,
    CtrlZ
};

// Cursor keys come as ESC [ A (normal mode) or ESC O A (application mode).
enum class KeyForm { Csi, Ss3 };

// The bytes a terminal sends for `key`. Keys without an SS3 form use CSI.
std::string KeyBytes(Key key, KeyForm form = KeyForm::Csi);

// One step of a key sequence: bytes to send, or a pause.
struct KeyStep {
    std::string bytes;
    int pauseMs = 0;          // a <wait:N>, no bytes
    bool loneEscape = false;  // the ESC key itself: the program needs its escape delay to see it
};

// The steps of a notation string; nullopt (with `error` set) when it does not parse.
std::optional<std::vector<KeyStep>> ParseKeys(std::string_view notation, KeyForm form, std::string* error);

}  // namespace e2e
