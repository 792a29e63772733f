// The key reader: curses keys (keypad mode) turned into PC key bytes, or
// before the setup screen plain bytes of standard input. An extended key is
// 0 followed by its scan code; both wait in a small queue, so the scan code
// comes at once on the next read. Keys typed ahead stay in the terminal's
// input until read, like the BIOS keyboard buffer. Ctrl-C is a signal,
// recorded in BreakPending; the caller acts on it.
#include <curses.h>
#include <errno.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <wchar.h>

#include "terminal_maps.h"
#include "tty.h"

static Byte Queue[4];
static int QueueCount;
static bool InputEnded;  // standard input at its end, before the setup screen

// Adds key bytes at the end of the queue.
static void Enqueue(const Byte* bytes, int count) {
    for (int i = 0; i < count && QueueCount < static_cast<int>(sizeof Queue); ++i) Queue[QueueCount++] = bytes[i];
}

// Takes the first byte of the queue.
Byte TakeKey() {
    Byte first = Queue[0];
    for (int i = 1; i < QueueCount; ++i) Queue[i - 1] = Queue[i];
    --QueueCount;
    return first;
}

// Holds back Ctrl-C and window-size signals until the next wait.
void BlockWaitSignals(sigset_t& previous) {
    sigset_t wait;
    sigemptyset(&wait);
    sigaddset(&wait, SIGINT);
    sigaddset(&wait, SIGWINCH);
    sigprocmask(SIG_BLOCK, &wait, &previous);
}

void UnblockWaitSignals(const sigset_t& previous) { sigprocmask(SIG_SETMASK, &previous, nullptr); }

// Sleeps until standard input is readable or a held-back signal arrives.
bool WaitForInput(const sigset_t& previous) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = ppoll(&input, 1, nullptr, &previous);
    // Before the setup screen, plain reads meet the end of input themselves.
    if (!ScreenStarted) return true;
    return !((ready < 0 && errno != EINTR) || (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))));
}

// The next byte or curses key code, waiting at most `waitMs` for it; ERR
// when none came. Keys are read byte by byte, the locale's characters put
// together here, so that no byte curses cannot decode takes a key after it
// along. A change of window size is acted on here and never returned: it is
// no key, and never part of one.
static int NextInput(int waitMs) {
    for (;;) {
        int input = ReadTerminalInput();
        if (input == KEY_RESIZE) {
            RelayoutScreen();
            continue;
        }
        if (input != ERR || waitMs == 0) return input;
        pollfd terminal{STDIN_FILENO, POLLIN, 0};
        if (poll(&terminal, 1, waitMs) <= 0) return ERR;
        waitMs = 0;
    }
}

// Reads the rest of a character whose first byte `lead` lies outside ASCII,
// as far as it decodes in the locale; false when it does not. What cannot
// continue it (ASCII, a key code) is put back as a key of its own.
static bool ReadCharacter(int lead, wchar_t& character) {
    mbstate_t state{};
    char byte = static_cast<char>(lead);
    for (;;) {
        size_t length = mbrtowc(&character, &byte, 1, &state);
        if (length == static_cast<size_t>(-1)) return false;
        if (length != static_cast<size_t>(-2)) return true;
        int next = NextInput(50);  // the rest may still be on its way
        if (next == ERR) return false;
        if (next < 0x80 || next > 0xFF) {
            ungetch(next);
            return false;
        }
        byte = static_cast<char>(next);
    }
}

// After an ESC: reads what followed it at once (a sequence curses did not
// know, or an Alt chord, with a character the locale decodes or not) to its
// end. Returns true when there was such a sequence, which is then ignored,
// false for a lone ESC.
static bool SkipKeySequence() {
    int sequence[16];
    size_t length = 0;
    for (;;) {
        // Once a sequence has begun, the rest of it may still be on its way.
        int part = NextInput(length > 0 ? 50 : 0);
        if (part == ERR) return length > 0;
        if (length == 0 && part >= 0x80 && part <= 0xFF) {
            wchar_t ignored;
            ReadCharacter(part, ignored);
            return true;
        }
        sequence[length++] = part;
        if (EscapeSequenceComplete(sequence, length) || length == sizeof sequence / sizeof sequence[0]) return true;
    }
}

// Moves one key from curses into the queue; false when no key is waiting.
// Keys a PC keyboard does not have are skipped, and so are bytes the locale
// cannot decode, and every key but ESC while the size notice hides the setup
// screen: the user cannot see what they would act on. (Ctrl-C is a signal
// and still ends the program.)
static bool FetchCursesKey() {
    for (;;) {
        int input = NextInput(0);
        if (input == ERR) return false;
        unsigned key = static_cast<unsigned>(input);
        if (input == KeyEscape) {
            if (SkipKeySequence()) continue;
        } else if (input >= 0x80 && input <= 0xFF) {
            wchar_t character;
            if (!ReadCharacter(input, character)) continue;
            key = static_cast<unsigned>(character);
        }
        Byte bytes[2];
        int count = PcKeyBytes(input > 0xFF, key, bytes);
        if (count == 0 || (SetupHiddenByNotice() && key != KeyEscape)) continue;
        Enqueue(bytes, count);
        return true;
    }
}

// Before the setup screen: one byte of standard input into the queue.
static void ReadInputByte() {
    Byte byte;
    ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) {
        InputEnded = true;
        return;
    }
    Byte bytes[2];
    int count = PcKeyBytes(false, byte, bytes);
    Enqueue(bytes, count);
}

// True when a key can be taken without waiting (fetching it if need be).
bool KeyAvailable() {
    if (QueueCount > 0) return true;
    if (ScreenStarted) return FetchCursesKey();
    if (InputEnded) return false;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) > 0) ReadInputByte();
    return QueueCount > 0;
}

// True when standard input ended before the setup screen.
bool InputAtEnd() { return !ScreenStarted && InputEnded; }

// Drops the queue and what the terminal holds.
void DiscardTypedKeys() {
    QueueCount = 0;
    if (TerminalTaken)
        flushinp();
    else if (InputIsTerminal && !ScreenStarted)
        tcflush(STDIN_FILENO, TCIFLUSH);
}
