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
// command tail ("@NAME") is erased and the terminal is given back first.
// A DOS program runs in DOSBox instead (dos_player.h): the emulator's command
// line stands in for the program's, and the hand-over, the wait and these
// ends stay the same for it.
#include <errno.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "dos_player.h"
#include "posix_files.h"
#include "terminal.h"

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
// When the DOS route is active the emulator runs in the program's place.
static pid_t StartChild(const char* program, char* name, char* argument, const DosRoute& dos) {
    char* arguments[] = {name, argument[0] != 0 ? argument : nullptr, nullptr};
    const char* file = dos.active ? dos.file : program;
    char* const* command = dos.active ? dos.arguments : arguments;
    pid_t child = fork();
    if (child == 0) {
        ResetSignalsInChild();
        if (dos.active) QuietDosChild();
        execv(file, command);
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

// Erases the response file a command tail "@NAME" hands to the child.
static void EraseResponseFile(const char* argument) {
    if (argument[0] == '@' && argument[1] != 0) unlink(argument + 1);
}

// The launcher's end after a run that Ctrl-C, quit, termination or a
// hang-up cut short: the response file erased, the terminal given back,
// then the end that signal brings everywhere else.
[[noreturn]] static void EndAfterChild(int number, const char* argument, bool screenShown, DosRoute& dos) {
    EraseResponseFile(argument);
    FinishDosRoute(dos);
    RestoreSignalsAfterChild();
    if (number == SIGINT) {
        // As Ctrl-C anywhere else: the screen taken back, "^C", exit code 255.
        ClearConsoleTail();
        if (screenShown) TakeBackTerminal();
        BreakEchoed = 0;
        BreakPending = 1;
        CheckBreak();
    }
    EndBySignal(number);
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

    // A DOS program that no emulator can run is not run at all.
    DosRoute dos;
    if (!PrepareDosRoute(program, found, argument, dos)) return;

    bool screenShown = TerminalTaken;
    if (screenShown) HandOverTerminal();
    IgnoreSignalsForChild();
    pid_t child = StartChild(program, found, argument, dos);
    int status = 0;
    int received = child > 0 ? WaitForChild(child, status) : 0;
    if (received != 0) {
        kill(child, received);
        kill(child, SIGCONT);  // a stopped child must be able to act on it
        WaitForChildAWhile(child, ChildGraceMs);
        EndAfterChild(received, argument, screenShown, dos);
    }
    if (child > 0 && WIFSIGNALED(status) && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT))
        EndAfterChild(WTERMSIG(status), argument, screenShown, dos);
    RestoreSignalsAfterChild();
    if (screenShown) TakeBackTerminal();
    FinishDosRoute(dos);
}
