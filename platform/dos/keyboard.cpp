// Keys through the BIOS keyboard service: an extended key is 0, then its
// scan code at the next read. Ctrl-Break and Ctrl-C end the program.
#include "dos_platform.h"

static bool ScanWaiting;
static Byte WaitingScan;

// True when the BIOS holds a key (service 01h, zero flag clear).
static bool BiosKeyWaiting() {
    DosRegisters r = RegistersWithAx(0x0100);
    CallKeyboard(r);
    return !r.zero;
}

// Waits for a key (service 00h): scan code high, character low.
static Word BiosReadKey() {
    DosRegisters r = RegistersWithAx(0x0000);
    CallKeyboard(r);
    return static_cast<Word>(r.ax);
}

void DiscardTypedKeys() {
    ScanWaiting = false;
    while (BiosKeyWaiting()) BiosReadKey();
}

Byte ReadKeystroke() {
    CheckBreak();
    if (ScanWaiting) {
        ScanWaiting = false;
        return WaitingScan;
    }
    for (;;) {
        Word key = BiosReadKey();
        // Ctrl-C typed counts as Ctrl-Break, as at a terminal.
        if ((key & 0xFF) == 3) BreakPending = 1;
        CheckBreak();
        // The empty key the BIOS stores for a Ctrl-Break carries nothing.
        if (key == 0) continue;
        Byte character = static_cast<Byte>(key & 0xFF);
        if (character == 0) {
            WaitingScan = static_cast<Byte>(key >> 8);
            ScanWaiting = true;
        }
        return character;
    }
}

bool KeystrokeWaiting() { return ScanWaiting || BiosKeyWaiting(); }
