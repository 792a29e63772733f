// Keys for the launcher: the key reader of the terminal mechanics, with
// Ctrl-C acted on before every read and the screen shown while waiting.
#include "linux_platform.h"
#include "tty.h"

// Shows the screen and waits for a key; an extended key's scan code follows at once.
Byte ReadKeystroke() {
    sigset_t previous;
    BlockWaitSignals(previous);
    for (;;) {
        CheckBreak();
        if (KeyAvailable()) break;
        if (InputAtEnd()) {
            UnblockWaitSignals(previous);
            return KeyEnter;  // no more input: as if ENTER
        }
        PushScreen();
        if (!WaitForInput(previous)) {
            UnblockWaitSignals(previous);
            EndOnHangUp();
        }
    }
    UnblockWaitSignals(previous);
    return TakeKey();
}

// True when a key can be read at once.
bool KeystrokeWaiting() {
    CheckBreak();
    return KeyAvailable();
}
