// DOS programs on Linux: a program file that is neither an ELF file nor a
// "#!" script is run in DOSBox instead (whatever its execute bit), with the
// sound card of the response file it is handed.
//
// Environment:
//   QUENDRAL_DOSBOX       the emulator command (default "dosbox", searched along PATH)
//   QUENDRAL_DOSBOX_OFF   set and not empty: DOS programs are executed as they are
//   QUENDRAL_DOSBOX_KEEP  set and not empty: each run's private directory (its
//                         configuration "dosbox.conf", "d/RUN.COM") is left in TMPDIR
#pragma once

#include <limits.h>

// How one program run goes; paths are empty until set.
struct DosRoute {
    bool active = false;       // the emulator runs in the program's place
    char file[PATH_MAX] = {};  // the emulator's path
    char directory[PATH_MAX] = {};
    char configuration[PATH_MAX] = {};
    char* arguments[4] = {};
    char line[256] = {};                // for the console before the run: what the card cannot take
    char endNote[PATH_MAX + 512] = {};  // why the program cannot run, for the user's screen at the end
};

// True for a regular file that starts neither with "\x7f" "ELF" nor with "#!"
// and is not empty.
bool IsDosProgram(const char* path);

// Decides how `program` (a path; `name` its file name in the current
// directory) runs with `tail`. A DOS program is set up to run in the
// emulator: the route becomes active, and `line` says which answers the
// emulated card cannot take (empty when it takes them all). When no
// emulator can run it, `endNote` says why and false is returned: nothing is
// to be run. Anything else leaves the route inactive.
bool PrepareDosRoute(const char* program, const char* name, const char* tail, DosRoute& route);

// In the child, before the emulator is executed: its chatter away from the terminal.
void QuietDosChild();

// After the run: the private directory removed, unless it is to be kept.
void FinishDosRoute(DosRoute& route);
