// The stand-in player of the sample demo directory, under the player's name
// "QUENDRAL.00H". It shows what the launcher handed it, its command line
// and the lines of the response file named after the "@", and returns after
// a key or a few seconds. It leaves the terminal as it found it: the modes
// it changes to read one key are put back on every way out.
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

// Waits up to `seconds` for a key and takes it whole (an arrow key's
// sequence too, so nothing is left for the launcher to find).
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
    tcsetattr(0, TCSANOW, &keyModes);
    pollfd in{0, POLLIN, 0};
    if (poll(&in, 1, seconds * 1000) == 1) {
        char bytes[32];
        usleep(20000);  // the rest of a key's sequence
        (void)!read(0, bytes, sizeof bytes);
    }
    RestoreModes();
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("QUENDRAL.00H: stand-in player of the sample demo directory.\n");
    std::printf("Command line:");
    for (int i = 1; i < argc; ++i) std::printf(" %s", argv[i]);
    std::printf("\n");
    const char* responseName = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '@') responseName = argv[i] + 1;
    }
    if (responseName) {
        ShowResponseFile(responseName);
    } else {
        std::printf("No response file was named.\n");
    }
    std::printf("Press a key to go on, or wait %d seconds.\n", WaitSeconds);
    std::fflush(stdout);
    WaitForKeyOrTimeout(WaitSeconds);
    return 0;
}
