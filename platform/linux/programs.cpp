// Child programs: the player runs on the launcher's screen with the terminal
// in its normal modes while the launcher waits. How the run ends decides
// how the launcher goes on:
//
//   the child ends, whatever its exit code    the launcher takes the terminal back
//   the child dies of Ctrl-C (SIGINT)         the launcher ends as on Ctrl-C: "^C", 255
//   the child dies of quit (SIGQUIT)          the launcher ends by SIGQUIT too
//   the launcher gets SIGTERM or SIGHUP       passed on to the child, which gets a
//                                             short while to end; the launcher ends by it
//
// Whenever the launcher ends during a run, the response file named in the
// command tail ("@NAME") is erased and the terminal is given back first
// (EndAfterRun, ending.cpp).
//
// A DOS program runs in DOSBox instead (dos_player.h), in a window of its
// own: the terminal stays the launcher's and shows where the program runs;
// DOSBox runs in its own process group, so the terminal's signals reach the
// launcher alone, which ends DOSBox and then itself as above (Ctrl-C,
// quit, termination, hang-up). DOSBox ending before the player did (its
// window closed) stops the demo; a key the player left in its keyboard
// buffer is what KeystrokeWaiting reports next; keys typed into the
// terminal meanwhile are dropped. DOSBox dies with the launcher, also when
// the launcher is killed outright.
#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "dos_player.h"
#include "linux_platform.h"
#include "posix_platform.h"
#include "tty.h"

// How long a child gets to end after the launcher passed a signal on to it.
const int ChildGraceMs = 2000;

// The path to execute for `wanted` (the name found ignoring case, relative
// to the current directory, never searched along PATH) and the name it was
// found by, which the child gets as its program name.
static void ResolveProgram(const char* wanted, char* found, char* program) {
    if (!FindFileName(wanted, found)) strcpy(found, wanted);
    if (strchr(found, '/') != nullptr) {
        strcpy(program, found);
    } else {
        strcpy(program, "./");
        strcat(program, found);
    }
}

// Starts the program with the tail as its one argument (none when the tail
// is empty); -1 when no process could be made. A program that cannot be
// executed ends at once with 127, which nobody examines.
static pid_t StartChild(const char* program, char* name, char* argument) {
    char* arguments[] = {name, argument[0] != 0 ? argument : nullptr, nullptr};
    pid_t child = fork();
    if (child == 0) {
        ResetSignalsInChild();
        execv(program, arguments);
        _exit(127);
    }
    return child;
}

// Waits up to `ms` milliseconds for the child to end.
static void WaitForChildAWhile(pid_t child, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        int status;
        pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR)) return;
        timespec step{0, 10 * 1000000L};
        nanosleep(&step, nullptr);
    }
}

// Writes the route's lines (separated by line feeds) to the console.
static void WriteRouteLines(char* lines) {
    for (char* line = lines; *line != 0;) {
        char* end = strchrnul(line, '\n');
        bool last = *end == 0;
        *end = 0;
        ConsoleWriteLine(line);
        line = last ? end : end + 1;
    }
}

// Waits for the child, retrying when a signal interrupts.
static void WaitForEnd(pid_t child) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Runs DOSBox as the route says, with the launcher's screen kept and its
// line shown, and acts on how the run ended.
static void RunInDosbox(char* argument, DosRoute& dos) {
    WriteRouteLines(dos.line);
    ConsoleWriteLine(dos.running);
    PushScreen();
    IgnoreSignalsForChild(false);
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        ResetSignalsInChild();
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);  // the launcher is already gone
        QuietDosChild();
        execv(dos.file, dos.arguments);
        _exit(127);
    }
    if (child > 0) setpgid(child, child);  // whichever of the two comes first
    int status = 0;
    int received = child > 0 ? WaitForChild(child, status) : 0;
    if (received != 0) {
        kill(child, SIGKILL);
        WaitForEnd(child);
        EndAfterRun(received, argument, false, dos);
    }
    RestoreSignalsAfterChild();
    DiscardTypedKeys();  // typed into the terminal, not to the player
    // A DOSBox that could not be started counts as a player that could not: not noticed.
    DosPlayerEnd end = child > 0 ? ReadDosPlayerEnd(dos) : DosPlayerEnd::Returned;
    if (end == DosPlayerEnd::NotReturned) EndAfterDosboxClosed(argument, dos);
    ReportPlayerKey(end == DosPlayerEnd::ReturnedWithKey);
    FinishDosRoute(dos);
}

// Runs a program of the current directory with the tail as its one argument
// and waits for it.
void RunProgram(const ShortString& path, const ShortString& tail) {
    char wanted[256];
    char found[256];
    char program[260];
    char argument[256];
    CopyToCString(path, wanted);
    CopyToCString(tail, argument);
    ResolveProgram(wanted, found, program);

    // A DOS program that no emulator can run is not run at all: the reason
    // is kept for the end, and the screen shown as a run would have left it.
    DosRoute dos;
    bool runnable = PrepareDosRoute(program, found, argument, dos);
    if (!runnable) {
        PushScreen();
        KeepEndNote(dos.endNote);
        return;
    }
    if (dos.active) {
        RunInDosbox(argument, dos);
        return;
    }

    bool screenShown = TerminalTaken;
    if (screenShown) HandOverTerminal();
    IgnoreSignalsForChild();
    pid_t child = StartChild(program, found, argument);
    int status = 0;
    int received = child > 0 ? WaitForChild(child, status) : 0;
    if (received != 0) {
        kill(child, received);
        kill(child, SIGCONT);  // a stopped child must be able to act on it
        WaitForChildAWhile(child, ChildGraceMs);
        EndAfterRun(received, argument, screenShown, dos);
    }
    if (child > 0 && WIFSIGNALED(status) && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT))
        EndAfterRun(WTERMSIG(status), argument, screenShown, dos);
    RestoreSignalsAfterChild();
    if (screenShown) TakeBackTerminal();
    FinishDosRoute(dos);
}
