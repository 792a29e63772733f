// Keys through the BIOS keyboard service: an extended key is 0, then its
// scan code at the next read. Ctrl-Break and a typed Ctrl-C end the program,
// except that a Ctrl-C left in the buffer by a child program is only a key.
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
    Word key = BiosReadKey();
    Byte character = static_cast<Byte>(key & 0xFF);
    // Ctrl-C typed counts as Ctrl-Break, as at a terminal. Once a child has
    // run, the keys still waiting are its leftovers, drained and never acted on.
    if (character == 3 && !ChildHasRun) BreakPending = 1;
    CheckBreak();
    // An extended key, and the empty key 0000h the BIOS stores for a
    // Ctrl-Break: 0 now, the scan code (0 for the latter) at the next read.
    if (character == 0) {
        WaitingScan = static_cast<Byte>(key >> 8);
        ScanWaiting = true;
    }
    return character;
}

bool KeystrokeWaiting() { return ScanWaiting || BiosKeyWaiting(); }
