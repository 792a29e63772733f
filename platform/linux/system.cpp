// Start-up, pauses, the clock, the environment and the processor answers
// of the terminal platform.
#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "command_line.h"
#include "dos_player.h"
#include "linux_platform.h"
#include "tty.h"

static InterruptVector Vectors[256];

// The program's arguments. The launcher's main takes none; the C library
// hands them to every initialiser in .init_array, which runs before main.
static int ArgumentCount;
static const char* const* Arguments;
static void KeepArguments(int argumentCount, char** arguments, char**) {
    ArgumentCount = argumentCount;
    Arguments = arguments;
}
[[gnu::section(".init_array"), gnu::used]] static void (*const KeepArgumentsAtStart)(int, char**,
                                                                                     char**) = KeepArguments;

// Answers --help and --version (and ends); otherwise takes the locale,
// installs the signal watch and the one exit hook, and refuses a demo
// player that is a DOS program DOSBox cannot run here before anything is
// asked.
void StartPlatform() {
    AnswerCommandLine(ArgumentCount, Arguments);
    setlocale(LC_ALL, "");
    InstallSignalWatch();
    PrepareEnding();
    // The player the launcher will run, as it will find it.
    if (const char* refusal = PrepareDosPlayer("QUENDRAL.00H")) RefuseDosPlayer(refusal);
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

// ---- Processor: a 386 or better in real mode, as far as the demo is concerned ----

bool ProcessorIs386() { return true; }
bool InVirtualMode() { return false; }

// No hardware vectors here: a plain table that remembers what was set.
InterruptVector GetInterruptVector(Byte number) { return Vectors[number]; }
void SetInterruptVector(Byte number, InterruptVector handler) { Vectors[number] = handler; }
