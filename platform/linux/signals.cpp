// Signals. Ctrl-C (SIGINT) is only recorded; the console and the keyboard
// act on it (Ctrl-Break). Termination, hang-up, quit and crash signals give
// the terminal back with async-signal-safe calls alone (pre-built bytes
// written with write(), the modes found set with tcsetattr), then take
// their default action. Handlers go only where the disposition was the
// default, so an ignored signal (nohup, background job) stays ignored and
// curses installs none of its own for SIGINT and SIGTERM.
#include <curses.h>
#include <string.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <initializer_list>

#include "terminal.h"

volatile sig_atomic_t TerminalTaken;
volatile sig_atomic_t ChildHoldsScreen;
volatile sig_atomic_t BreakPending;
volatile sig_atomic_t BreakEchoed;
bool InputIsTerminal;
bool OutputIsTerminal;

static termios FoundModes;
static bool HaveFoundModes;
static char RestoreBytes[256];
static size_t RestoreLength;
static char LeaveScreenBytes[64];  // only the way back to the user's screen
static size_t LeaveScreenLength;

const int FatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Dispositions found at start for the signals a child program gets back.
const int ChildSignals[] = {SIGINT, SIGQUIT, SIGPIPE};
static bool ChildSignalIgnored[sizeof ChildSignals / sizeof ChildSignals[0]];

// Saved around a child run.
static struct sigaction SavedInterrupt, SavedQuit, SavedStop;

// Ctrl-C: only recorded, with whether the terminal generated (and echoed) it.
static void OnInterrupt(int, siginfo_t* info, void*) {
    BreakEchoed = info != nullptr && info->si_code == SI_KERNEL;
    BreakPending = 1;
}

// Gives the terminal back with async-signal-safe calls, then dies of the signal.
static void OnFatalSignal(int number) {
    if (TerminalTaken) {
        ssize_t ignored = write(STDOUT_FILENO, RestoreBytes, RestoreLength);
        (void)ignored;
        if (HaveFoundModes) tcsetattr(STDIN_FILENO, TCSANOW, &FoundModes);
    } else if (ChildHoldsScreen) {
        // The child owns the modes; the launcher's screen must not outlive it.
        ssize_t ignored = write(STDOUT_FILENO, LeaveScreenBytes, LeaveScreenLength);
        (void)ignored;
    }
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    raise(number);
}

// True when the signal still has its default action.
static bool IsDefault(int number) {
    struct sigaction current;
    return sigaction(number, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_DFL;
}

// Notes standard input and output and the modes found; installs the handlers.
void InstallSignalWatch() {
    InputIsTerminal = isatty(STDIN_FILENO) == 1;
    OutputIsTerminal = isatty(STDOUT_FILENO) == 1;
    if (InputIsTerminal && tcgetattr(STDIN_FILENO, &FoundModes) == 0) HaveFoundModes = true;

    for (size_t i = 0; i < sizeof ChildSignals / sizeof ChildSignals[0]; ++i) {
        struct sigaction current;
        ChildSignalIgnored[i] = sigaction(ChildSignals[i], nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
    }

    struct sigaction action;
    memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait or read must return so that Ctrl-C is acted on.
    action.sa_flags = SA_SIGINFO;
    action.sa_sigaction = OnInterrupt;
    if (IsDefault(SIGINT)) sigaction(SIGINT, &action, nullptr);

    action.sa_flags = 0;
    action.sa_handler = OnFatalSignal;
    for (int number : FatalSignals)
        if (IsDefault(number)) sigaction(number, &action, nullptr);

    // A console write to a closed pipe must fail with EPIPE, not kill.
    signal(SIGPIPE, SIG_IGN);
}

// Where AppendCapability puts its bytes.
static char* Target;
static size_t TargetSize;
static size_t* TargetLength;

static int AppendRestoreByte(int character) {
    if (*TargetLength < TargetSize) Target[(*TargetLength)++] = static_cast<char>(character);
    return character;
}

// Appends a capability of the terminal description, padding worked out.
static void AppendCapability(const char* name, char* target, size_t size, size_t& length) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
    Target = target;
    TargetSize = size;
    TargetLength = &length;
    tputs(value, 1, AppendRestoreByte);
}

// Builds the bytes that leave curses: plain colours, cursor, keypad, screen.
void PrepareSignalRestore() {
    RestoreLength = 0;
    for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"})
        AppendCapability(name, RestoreBytes, sizeof RestoreBytes, RestoreLength);
    LeaveScreenLength = 0;
    AppendCapability("rmcup", LeaveScreenBytes, sizeof LeaveScreenBytes, LeaveScreenLength);
}

// True when the terminal echoes typed characters in the modes found.
bool TerminalEchoes() { return HaveFoundModes && (FoundModes.c_lflag & ECHO); }

// True when the terminal itself showed the last Ctrl-C as "^C".
bool BreakWasEchoed() { return BreakEchoed && OutputIsTerminal && TerminalEchoes() && (FoundModes.c_lflag & ECHOCTL); }

// Ignores Ctrl-C and quit while a child runs; a stop stops both.
void IgnoreSignalsForChild() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_IGN;
    sigaction(SIGINT, &action, &SavedInterrupt);
    sigaction(SIGQUIT, &action, &SavedQuit);
    // Stopping now stops the launcher with the child; curses' own handler
    // would repaint the setup screen over the running child on resume.
    action.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &action, &SavedStop);
}

// Puts the launcher's handlers back after a child.
void RestoreSignalsAfterChild() {
    sigaction(SIGINT, &SavedInterrupt, nullptr);
    sigaction(SIGQUIT, &SavedQuit, nullptr);
    sigaction(SIGTSTP, &SavedStop, nullptr);
}

// Gives a child the dispositions the launcher was started with.
void ResetSignalsInChild() {
    for (size_t i = 0; i < sizeof ChildSignals / sizeof ChildSignals[0]; ++i)
        signal(ChildSignals[i], ChildSignalIgnored[i] ? SIG_IGN : SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Sets the terminal modes found at start-up.
void RestoreFoundModes() {
    if (HaveFoundModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &FoundModes);
}
