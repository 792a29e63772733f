// The configuration file and the runner image for one run of a DOS program
// in DOSBox. DOSBox mounts the private directory's "c" (a link to the
// current directory) as C: and its "d" (holding RUN.COM) as D:; the
// autoexec starts RUN.COM, which starts the program with its tail.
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

// True when the text can stand in a DOS command line unchanged: printable
// ASCII without the characters the shell treats specially (% < > | ").
bool PlainDosText(const char* text);

// Writes the configuration into `text` (`size` bytes): the sound sections,
// then the autoexec. `directory` is the private directory (a path without
// blanks); `ultrasound` is set with SET when not empty. False when it does
// not fit: the cut text is then not to be used.
bool DosboxConfiguration(const char* soundSections, const char* directory, const char* ultrasound, char* text,
                         size_t size);
