// DOS programs on Linux: a program file that is neither an ELF file nor a
// "#!" script is run in DOSBox instead (whatever its execute bit), with the
// sound card of the response file it is handed and the user's own DOSBox
// settings (the primary configuration, without its autoexec).
//
// Environment:
//   QUENDRAL_DOSBOX       the emulator command (default "dosbox", searched along PATH)
//   QUENDRAL_DOSBOX_OFF   set and not empty: DOS programs are executed as they are
//   QUENDRAL_DOSBOX_KEEP  set and not empty: each run's private directory (its
//                         configuration "dosbox.conf", "d/RUN.COM") is left in TMPDIR
#pragma once

#include <limits.h>
#include <stddef.h>

// How one program run goes; paths are empty until set.
struct DosRoute {
    bool active = false;       // the emulator runs in the program's place
    char name[256] = {};       // the program's name in the current directory
    char file[PATH_MAX] = {};  // the emulator's path
    char directory[PATH_MAX] = {};
    char configuration[PATH_MAX] = {};
    char userConfiguration[PATH_MAX] = {};  // empty: the user has none
    char mountC[PATH_MAX + 32] = {};
    char mountD[PATH_MAX + 32] = {};
    char* arguments[20] = {};
    char line[480] = {};                // for the console before the run: what the card cannot take, in
                                        // lines separated by line feeds (empty when it takes them all)
    char running[160] = {};             // for the console while DOSBox runs: where the program is
    char endNote[PATH_MAX + 512] = {};  // why the program cannot run, for the user's screen at the end
};

// True for a regular file that starts neither with "\x7f" "ELF" nor with "#!"
// and is not empty.
bool IsDosProgram(const char* path);

// Before anything is shown: removes the private directories that launchers
// killed outright left in TMPDIR, and says whether the player `name` (in the
// current directory) can run. Returns nullptr when it can, or when it is no
// DOS program or is missing; else the one line that says what is missing.
const char* PrepareDosPlayer(const char* name);

// Decides how `program` (a path; `name` its file name in the current
// directory) runs with `tail`. A DOS program is set up to run in the
// emulator: the route becomes active, `line` says which answers the
// emulated card cannot take (empty when it takes them all) and `running`
// where the program runs. When no emulator can run it, `endNote` says why
// and false is returned: nothing is to be run. Anything else leaves the
// route inactive.
bool PrepareDosRoute(const char* program, const char* name, const char* tail, DosRoute& route);

// In the child, before the emulator is executed: its own standard input
// and its chatter away from the terminal; only calls that are safe after fork.
void QuietDosChild();

// How the run ended, from the runner's report in the private directory.
enum class DosPlayerEnd {
    Returned,         // the player returned, no key waiting in its keyboard buffer
    ReturnedWithKey,  // the player returned and left a key in its keyboard buffer
    NotReturned,      // DOSBox ended before the player did (closed, crashed, killed)
};
DosPlayerEnd ReadDosPlayerEnd(const DosRoute& route);

// After the run: the private directory removed, unless it is to be kept;
// then a line saying where is added to KeptDosDirectories.
void FinishDosRoute(DosRoute& route);

// The lines, each ending in a line feed, that say where each run's private
// directory was kept; empty when none was.
const char* KeptDosDirectories();
