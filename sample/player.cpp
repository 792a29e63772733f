// The stand-in player of the sample demo directory, under the player's name
// "QUENDRAL.00H". It shows what the launcher handed it, its command tail
// (the arguments joined by blanks, as MS-DOS hands a program its tail) and
// the lines of the response file named after a leading "@", in the same
// lines as the MS-DOS stand-in, and returns after one key or a few seconds.
// Keys typed beyond the first stay waiting, as in the PC's keyboard buffer.
// It leaves the terminal as it found it: the modes it changes to read a key
// are put back on every way out.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

const int WaitSeconds = 5;

termios savedModes;
volatile sig_atomic_t modesChanged = 0;

// Puts the terminal modes back; safe in a signal handler.
void RestoreModes() {
    if (modesChanged) tcsetattr(0, TCSANOW, &savedModes);
    modesChanged = 0;
}

void OnSignal(int signal) {
    RestoreModes();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void ShowResponseFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        std::printf("The response file %s cannot be read.\n", name);
        return;
    }
    std::printf("Response file %s:\n", name);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::printf("  %2d: %s\n", ++number, line.c_str());
    }
}

// True when another byte arrives within `ms` milliseconds.
bool ByteFollows(int ms) {
    pollfd in{0, POLLIN, 0};
    return poll(&in, 1, ms) == 1;
}

// Reads one byte; false when there is none.
bool ReadByte(unsigned char& byte) { return read(0, &byte, 1) == 1; }

// Takes one key and no more: a plain character (all bytes of its UTF-8
// form), or a key's escape sequence whole (ESC [ parameters and final byte,
// ESC O and one byte, or ESC and one key for an Alt chord).
void TakeOneKey() {
    unsigned char byte = 0;
    if (!ReadByte(byte)) return;
    const int sequenceGapMs = 20;  // the rest of a key's bytes come at once
    if (byte == 0x1B) {
        if (!ByteFollows(sequenceGapMs) || !ReadByte(byte)) return;
        if (byte == 'O') {
            if (ByteFollows(sequenceGapMs)) ReadByte(byte);
        } else if (byte == '[') {
            // Parameters up to the final byte; the Linux console's ESC [ [ A too.
            int read = 0;
            while (ByteFollows(sequenceGapMs) && ReadByte(byte)) {
                ++read;
                if (byte >= 0x40 && byte <= 0x7E && !(read == 1 && byte == '[')) break;
            }
        }
        return;
    }
    int continuation = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    while (continuation-- > 0 && ByteFollows(sequenceGapMs) && ReadByte(byte)) {
    }
}

// Waits up to `seconds` for a key and takes it.
void WaitForKeyOrTimeout(int seconds) {
    if (tcgetattr(0, &savedModes) != 0) {
        sleep(static_cast<unsigned>(seconds));
        return;
    }
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, OnSignal);
    termios keyModes = savedModes;
    keyModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keyModes.c_cc[VMIN] = 1;
    keyModes.c_cc[VTIME] = 0;
    modesChanged = 1;
    // TCSANOW keeps what was typed before: a key already waiting is taken at once.
    tcsetattr(0, TCSANOW, &keyModes);
    if (ByteFollows(seconds * 1000)) TakeOneKey();
    RestoreModes();
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("QUENDRAL.00H: stand-in player of the sample demo directory.\n");
    std::string tail;
    for (int i = 1; i < argc; ++i) tail += std::string(i > 1 ? " " : "") + argv[i];
    std::printf("Command tail: \"%s\"\n", tail.c_str());
    if (!tail.empty() && tail[0] == '@') {
        ShowResponseFile(tail.c_str() + 1);
    } else {
        std::printf("No response file was named.\n");
    }
    std::printf("Press a key to go on, or wait %d seconds.\n", WaitSeconds);
    std::fflush(stdout);
    WaitForKeyOrTimeout(WaitSeconds);
    return 0;
}
