// Keys for the launcher: the key reader of the terminal mechanics, with
// Ctrl-C acted on before every read and the screen shown while waiting.
#include "linux_platform.h"
#include "tty.h"

// What the last DOSBox run's player left in its keyboard buffer: 1 a key,
// 0 none, -1 nothing to report.
static int PlayerKey = -1;

void ReportPlayerKey(bool waiting) { PlayerKey = waiting ? 1 : 0; }

// Shows the screen and waits for a key; an extended key's scan code follows at once.
Byte ReadKeystroke() {
    PlayerKey = -1;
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
    if (PlayerKey >= 0) {
        bool waiting = PlayerKey == 1;
        PlayerKey = -1;
        return waiting;
    }
    return KeyAvailable();
}
