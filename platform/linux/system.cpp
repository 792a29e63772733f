// Start-up and end, pauses, the clock, the environment, child programs and
// the processor answers of the terminal platform.
#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "dos_player.h"
#include "posix_files.h"
#include "terminal.h"

static InterruptVector Vectors[256];

// The exit path every end takes, also for an exit() from elsewhere.
static void RestoreAtExit() { RestoreTerminal(); }

// Takes the locale, installs the signal watch and the restore at exit.
void StartPlatform() {
    setlocale(LC_ALL, "");
    InstallSignalWatch();
    atexit(RestoreAtExit);
}

// Shows the screen, gives the terminal back, repeats the console text and exits.
void EndProgram(Byte code) {
    PushScreen();
    bool screenShown = TerminalTaken;
    RestoreTerminal();
    if (screenShown) ShowConsoleTailAfterEnd();
    exit(code);
}

// Shows the screen and sleeps.
void PauseMs(Word milliseconds) {
    PushScreen();
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// The local date.
void GetCalendarDate(Word& year, Word& month, Word& day, Word& dayOfWeek) {
    time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    year = static_cast<Word>(local.tm_year + 1900);
    month = static_cast<Word>(local.tm_mon + 1);
    day = static_cast<Word>(local.tm_mday);
    dayOfWeek = static_cast<Word>(local.tm_wday);
}

// The local time of day.
void GetClockTime(Word& hour, Word& minute, Word& second, Word& hundredths) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    hour = static_cast<Word>(local.tm_hour);
    minute = static_cast<Word>(local.tm_min);
    second = static_cast<Word>(local.tm_sec);
    hundredths = static_cast<Word>(now.tv_nsec / 10000000L);
}

// The variable's value, cut to 255 characters; empty when unset.
void GetEnvironmentValue(const ShortString& name, ShortString& value) {
    char key[256];
    CopyToCString(name, key);
    const char* found = getenv(key);
    SetString(value, found != nullptr ? found : "");
}

// Runs a program of the current directory with the tail as its one argument and waits.
void RunProgram(const ShortString& path, const ShortString& tail) {
    char wanted[256];
    char found[256];
    char program[260];
    char argument[256];
    CopyToCString(path, wanted);
    CopyToCString(tail, argument);
    if (!FindFileName(wanted, found)) strcpy(found, wanted);
    // Relative to the current directory, never searched along PATH.
    if (strchr(found, '/') != nullptr)
        strcpy(program, found);
    else {
        strcpy(program, "./");
        strcat(program, found);
    }
    char* arguments[] = {found, argument[0] != 0 ? argument : nullptr, nullptr};

    // A DOS program runs in the emulator, whose command line then stands in
    // for the program's; one the emulator cannot take is not run at all.
    DosRoute dos;
    if (!PrepareDosRoute(program, found, argument, dos)) return;
    const char* file = dos.active ? dos.file.c_str() : program;
    char* const* command = dos.active ? dos.arguments : arguments;

    bool screenShown = TerminalTaken;
    if (screenShown) HandOverTerminal();
    IgnoreSignalsForChild();
    pid_t child = fork();
    if (child == 0) {
        ResetSignalsInChild();
        if (dos.active) QuietDosChild();
        execv(file, command);
        _exit(127);  // could not be started: not reported
    }
    if (child > 0) {
        int status;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    RestoreSignalsAfterChild();
    if (screenShown) TakeBackTerminal();
    FinishDosRoute(dos);
}

// ---- Processor: a 386 or better in real mode, as far as the demo is concerned ----

bool ProcessorIs386() { return true; }
bool InVirtualMode() { return false; }

// No hardware vectors here: a plain table that remembers what was set.
InterruptVector GetInterruptVector(Byte number) { return Vectors[number]; }
void SetInterruptVector(Byte number, InterruptVector handler) { Vectors[number] = handler; }
