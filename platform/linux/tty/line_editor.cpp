// The console's line input on a terminal before the setup screen, edited
// here rather than by the terminal's cooked mode, so that special keys act
// as on the PC's line reader: arrows, function keys, ESC and Alt chords are
// neither echoed nor held. Printable characters (UTF-8 as typed) are echoed
// and held, at most 126; the erase key or BACKSPACE removes the last, the
// kill key the whole line; ENTER ends it, as does the end-of-file key on an
// empty line. Ctrl-C and Ctrl-Z keep working: the terminal still sends the
// signals, and the modes found are back while the program is stopped; a
// Ctrl-C ends the line and is reported to the caller.
#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "posix_platform.h"
#include "terminal_maps.h"
#include "tty.h"

const int HeldMax = 126;
// How long the rest of an escape sequence may take to arrive.
const int SequenceWaitMs = 50;

static termios LineModes;  // as found when the line began
static termios EditModes;  // no canonical mode, no echo, signals on
static volatile sig_atomic_t EditModesOn;
static int ReadError;  // errno of a failed read, 0 when none

// Writes the bytes to the terminal; a failure loses only the echo.
static void Echo(const char* bytes, size_t length) { WriteAll(STDOUT_FILENO, bytes, length); }

// Ctrl-Z while the line is read: the modes found go back for the shell,
// the program stops, and on resuming the editing modes return.
static void OnStopWhileEditing(int) {
    int saved = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &LineModes);
    StopNow();
    signal(SIGTSTP, OnStopWhileEditing);
    if (EditModesOn) tcsetattr(STDIN_FILENO, TCSANOW, &EditModes);
    errno = saved;
}

// Puts the modes found back and the stop signal's action with them.
static void EndEditing(struct sigaction& savedStop) {
    EditModesOn = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &LineModes);
    sigaction(SIGTSTP, &savedStop, nullptr);
}

static bool Broken;  // Ctrl-C ended the line

// One byte of input, waiting at most `ms` milliseconds (-1: for ever);
// -1 when none came, the input ended or Ctrl-C was pressed (Broken).
static int NextByte(int ms) {
    for (;;) {
        if (BreakPending) {
            Broken = true;
            return -1;
        }
        sigset_t previous;
        BlockWaitSignals(previous);
        bool ready = true;
        if (!BreakPending) {
            if (ms < 0) {
                WaitForInput(previous);
            } else {
                pollfd input{STDIN_FILENO, POLLIN, 0};
                timespec limit{ms / 1000, (ms % 1000) * 1000000L};
                ready = ppoll(&input, 1, &limit, &previous) > 0;
            }
        }
        UnblockWaitSignals(previous);
        if (BreakPending) continue;
        if (!ready) return -1;
        unsigned char byte;
        ssize_t n = read(STDIN_FILENO, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            if (ms >= 0) return -1;
            continue;
        }
        if (n < 0) ReadError = errno;
        return -1;
    }
}

// True for a byte that continues a character of a multibyte (UTF-8) locale.
static bool Continues(int byte) { return byte >= 0 && (byte & 0xC0) == 0x80 && MB_CUR_MAX > 1; }

// Reads and drops what follows an ESC, to the end the key decoder also
// finds (terminal_maps.h): a CSI or SS3 sequence, or the one key of an Alt
// chord, with the rest of its UTF-8 character. A lone ESC has nothing after it.
static void SkipEscapeSequence() {
    int sequence[32];
    size_t length = 0;
    for (;;) {
        int byte = NextByte(SequenceWaitMs);
        if (byte < 0) return;
        if (length == 0 && byte >= 0xC0) {
            while (Continues(NextByte(SequenceWaitMs))) {
            }
            return;
        }
        sequence[length++] = byte;
        if (EscapeSequenceComplete(sequence, length) || length == sizeof sequence / sizeof sequence[0]) return;
    }
}

// A control character of the modes found, or -1 where it is switched off.
static int ControlKey(int index) { return LineModes.c_cc[index] == _POSIX_VDISABLE ? -1 : LineModes.c_cc[index]; }

// Reads one line with the editing above; the line is discarded. Returns
// LineRead, LineBroken after a Ctrl-C, or the error number of a read that
// failed; the modes found are back in every case.
int ReadEditedLine() {
    ReadError = 0;
    Broken = false;
    if (tcgetattr(STDIN_FILENO, &LineModes) != 0) return errno;
    EditModes = LineModes;
    EditModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    EditModes.c_lflag |= ISIG;
    EditModes.c_cc[VMIN] = 1;
    EditModes.c_cc[VTIME] = 0;
    struct sigaction savedStop, action;
    memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnStopWhileEditing;
    sigaction(SIGTSTP, &action, &savedStop);
    if (savedStop.sa_handler == SIG_IGN) sigaction(SIGTSTP, &savedStop, nullptr);
    EditModesOn = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &EditModes);  // typed-ahead keys stay
    // Keys typed before the switch were echoed by the terminal already.
    int echoed = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &echoed) != 0) echoed = 0;

    const int erase = ControlKey(VERASE);
    const int kill = ControlKey(VKILL);
    const int endOfFile = ControlKey(VEOF);
    int held = 0;
    bool skipping = false;  // the rest of a character not held
    for (;;) {
        int byte = NextByte(-1);
        if (byte < 0 || byte == '\r' || byte == '\n') break;
        bool echo = echoed == 0;
        if (echoed > 0) --echoed;
        if (Continues(byte)) {
            if (!skipping && held > 0) {
                char c = static_cast<char>(byte);
                if (echo) Echo(&c, 1);
            }
            continue;
        }
        skipping = false;
        if (byte == 27) {
            SkipEscapeSequence();
        } else if (byte == erase || byte == 8 || byte == 127) {
            if (held > 0) {
                --held;
                Echo("\b \b", 3);
            }
        } else if (byte == kill) {
            for (; held > 0; --held) Echo("\b \b", 3);
        } else if (byte == endOfFile) {
            if (held == 0) break;
        } else if (byte < 32) {
            // Other control keys edit nothing.
        } else if (held < HeldMax) {
            ++held;
            char c = static_cast<char>(byte);
            if (echo) Echo(&c, 1);
        } else {
            skipping = true;
        }
    }
    EndEditing(savedStop);
    if (Broken) return LineBroken;
    Echo("\r\n", 2);
    return ReadError;
}
