// Signals. Ctrl-C (SIGINT) is only recorded; the console and the keyboard
// act on it (Ctrl-Break). Termination, hang-up, quit and crash signals give
// the terminal back with async-signal-safe calls alone (pre-built bytes
// written with write(), the modes found set with tcsetattr), then take
// their default action; while a child runs, termination and hang-up are
// only recorded, for the wait to pass them on (programs.cpp). Handlers
// go only where the disposition was the default, so an ignored signal
// (nohup, background job) stays ignored and curses installs none of its own
// for SIGINT and SIGTERM.
#include <curses.h>
#include <errno.h>
#include <string.h>
#include <sys/wait.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <initializer_list>

#include "tty.h"

volatile sig_atomic_t TerminalTaken;
volatile sig_atomic_t ChildHoldsScreen;
volatile sig_atomic_t BreakPending;
volatile sig_atomic_t BreakEchoed;
static volatile sig_atomic_t ChildRunning;      // between IgnoreSignalsForChild and RestoreSignalsAfterChild
static volatile sig_atomic_t ChildRunSignal;    // termination or hang-up received meanwhile
static volatile sig_atomic_t ChildHasTerminal;  // the child got the terminal (else: quit is recorded too)
bool InputIsTerminal;
bool OutputIsTerminal;

static termios FoundModes;
static bool HaveFoundModes;
static char RestoreBytes[256];
static size_t RestoreLength;
static char LeaveScreenBytes[64];  // only the way back to the user's screen
static size_t LeaveScreenLength;
static char ResumeBytes[128];  // the launcher's screen and keypad mode again after a stop
static size_t ResumeLength;
static termios ProgramModes;  // the screen's modes, kept while stopped
volatile sig_atomic_t ScreenRepaintPending;

const int FatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Dispositions found at start for the signals a child program gets back.
const int ChildSignals[] = {SIGINT, SIGQUIT, SIGPIPE};
static bool ChildSignalIgnored[sizeof ChildSignals / sizeof ChildSignals[0]];

// Saved around a child run.
static struct sigaction SavedInterrupt, SavedQuit, SavedStop, SavedChildEnded;
static sigset_t SavedMask;

// Ctrl-C: only recorded, with whether the terminal generated (and echoed) it.
static void OnInterrupt(int, siginfo_t* info, void*) {
    BreakEchoed = info != nullptr && info->si_code == SI_KERNEL;
    BreakPending = 1;
}

// Gives the terminal back with async-signal-safe calls, then dies of the
// signal; during a child run termination and hang-up are only recorded.
static void OnFatalSignal(int number) {
    if (ChildRunning && (number == SIGTERM || number == SIGHUP || (number == SIGQUIT && !ChildHasTerminal))) {
        ChildRunSignal = number;
        return;
    }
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

// From a Ctrl-Z handler: stops the program as the signal's default action
// would, and returns once it runs again (the handler is then unset: the
// caller puts it back). Only async-signal-safe calls.
void StopNow() {
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
}

// Ctrl-Z: the terminal is given back as found (pen reset, cursor shown,
// keypad mode off, the user's screen back, the modes found), the program
// stops; on resuming it takes the terminal again and the next wait repaints
// the screen from the cells. Curses installs no handler of its own, so it
// never repaints its own idea of the screen.
static void OnStop(int) {
    int saved = errno;
    bool taken = TerminalTaken;
    if (taken) {
        tcgetattr(STDIN_FILENO, &ProgramModes);
        ssize_t ignored = write(STDOUT_FILENO, RestoreBytes, RestoreLength);
        (void)ignored;
        if (HaveFoundModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &FoundModes);
    }
    StopNow();
    struct sigaction action;
    memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnStop;
    sigaction(SIGTSTP, &action, nullptr);
    if (taken && TerminalTaken) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &ProgramModes);
        ssize_t ignored = write(STDOUT_FILENO, ResumeBytes, ResumeLength);
        (void)ignored;
        ScreenRepaintPending = 1;
    }
    errno = saved;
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

    action.sa_handler = OnStop;
    if (IsDefault(SIGTSTP)) sigaction(SIGTSTP, &action, nullptr);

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

// Builds the bytes that leave the screen: plain attributes and colours,
// cursor, keypad, screen; and those that come back to it after a stop.
void PrepareSignalRestore() {
    RestoreLength = 0;
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"})
        AppendCapability(name, RestoreBytes, sizeof RestoreBytes, RestoreLength);
    ResumeLength = 0;
    for (const char* name : {"smcup", "smkx"}) AppendCapability(name, ResumeBytes, sizeof ResumeBytes, ResumeLength);
    LeaveScreenLength = 0;
    AppendCapability("rmcup", LeaveScreenBytes, sizeof LeaveScreenBytes, LeaveScreenLength);
}

// True when the terminal echoes typed characters in the modes found.
bool TerminalEchoes() { return HaveFoundModes && (FoundModes.c_lflag & ECHO); }

// True when the terminal itself showed the last Ctrl-C as "^C".
bool BreakWasEchoed() { return BreakEchoed && OutputIsTerminal && TerminalEchoes() && (FoundModes.c_lflag & ECHOCTL); }

// Only wakes the wait for a child.
static void OnChildEnded(int) {}

// The signals held back around a child run except while WaitForChild sleeps.
static void WatchedSignals(sigset_t& set) {
    sigemptyset(&set);
    for (int number : {SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&set, number);
    if (!ChildHasTerminal)
        for (int number : {SIGINT, SIGQUIT}) sigaddset(&set, number);
}

// Ignores Ctrl-C and quit while a child that has the terminal runs (they
// reach it from the terminal; its end tells what the user wanted); a stop
// stops both. A child away from the terminal gets none of them: the
// launcher keeps its own Ctrl-C and records quit, and WaitForChild reports
// them. Termination, hang-up, those and the child's end are held back
// except while WaitForChild sleeps, so none comes between its check and
// its sleep.
void IgnoreSignalsForChild(bool childHasTerminal) {
    ChildRunSignal = 0;
    ChildHasTerminal = childHasTerminal;
    ChildRunning = 1;
    sigset_t hold;
    WatchedSignals(hold);
    sigprocmask(SIG_BLOCK, &hold, &SavedMask);
    struct sigaction action;
    memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnChildEnded;
    sigaction(SIGCHLD, &action, &SavedChildEnded);
    if (!childHasTerminal) return;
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

// Waits for the child to end: 0 and its wait status, or the termination
// or hang-up signal the launcher received meanwhile.
int WaitForChild(pid_t child, int& status) {
    sigset_t sleeping = SavedMask, watched;
    WatchedSignals(watched);
    for (int number = 1; number < NSIG; ++number)
        if (sigismember(&watched, number) == 1) sigdelset(&sleeping, number);
    for (;;) {
        if (ChildRunSignal != 0) return ChildRunSignal;
        if (!ChildHasTerminal && BreakPending) return SIGINT;
        pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return 0;
        if (ended < 0 && errno != EINTR) return 0;  // not a child of ours any more
        if (ended == 0) sigsuspend(&sleeping);
    }
}

// Puts the launcher's handlers and signal mask back after a child.
void RestoreSignalsAfterChild() {
    if (!ChildRunning) return;
    ChildRunning = 0;
    if (ChildHasTerminal) {
        sigaction(SIGINT, &SavedInterrupt, nullptr);
        sigaction(SIGQUIT, &SavedQuit, nullptr);
        sigaction(SIGTSTP, &SavedStop, nullptr);
    }
    sigaction(SIGCHLD, &SavedChildEnded, nullptr);
    sigprocmask(SIG_SETMASK, &SavedMask, nullptr);
}

// Gives a child the dispositions the launcher was started with.
void ResetSignalsInChild() {
    for (size_t i = 0; i < sizeof ChildSignals / sizeof ChildSignals[0]; ++i)
        signal(ChildSignals[i], ChildSignalIgnored[i] ? SIG_IGN : SIG_DFL);
    // The launcher's own handlers go, so that nothing reaches them before the exec.
    for (int number : FatalSignals) {
        struct sigaction current;
        if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == OnFatalSignal) signal(number, SIG_DFL);
    }
    signal(SIGCHLD, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Gives the terminal back as a fatal signal does, then dies of `number`.
void DieOfSignal(int number) {
    RestoreSignalsAfterChild();
    if (TerminalTaken || ChildHoldsScreen) {
        ssize_t ignored = write(STDOUT_FILENO, RestoreBytes, RestoreLength);
        (void)ignored;
        TerminalTaken = 0;
        ChildHoldsScreen = 0;
    }
    RestoreFoundModes();
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
    _exit(128 + number);
}

// Sets the terminal modes found at start-up.
void RestoreFoundModes() {
    if (HaveFoundModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &FoundModes);
}
