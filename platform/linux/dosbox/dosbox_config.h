// The configuration file, the commands and the runner image for one run of
// a DOS program in DOSBox. DOSBox mounts the private directory's "c" (a link
// to the current directory) as C: and its "d" (holding RUN.COM) as D:, then
// starts RUN.COM, which clears the screen, starts the program with its tail
// and reports its end in D:\PLAYER.END (dos_runner.s). The commands are
// given with "-c", the user's autoexec skipped with "-noautoexec".
#pragma once

#include <stddef.h>

// The runner image as built, and its size.
extern const unsigned char DosRunnerImage[];
extern const size_t DosRunnerImageSize;

// Copies the runner into `image` (`size` bytes) with the program's DOS name
// and tail filled in, and returns its size; 0 when they do not fit (a name
// of more than 79 characters, a tail of more than 126, an array smaller
// than the runner).
size_t FilledRunner(const char* programName, const char* tail, unsigned char* image, size_t size);

// Writes the configuration into `text` (`size` bytes): a comment saying
// whether the file is kept after the run, then the sound sections. False
// when it does not fit: the cut text is then not to be used.
bool DosboxConfiguration(const char* soundSections, bool kept, char* text, size_t size);

// Writes DOSBox's command that mounts the private directory's subdirectory
// named by the lower-case `drive` letter as that drive, its message
// discarded; false when it does not fit. `directory` is a path without blanks.
bool MountCommand(char drive, const char* directory, char* text, size_t size);
