// The configuration file and the runner image for one run of a DOS program
// in DOSBox. DOSBox mounts the private directory's "c" (a link to the
// current directory) as C: and its "d" (holding RUN.COM) as D:; the
// autoexec starts RUN.COM, which starts the program with its tail.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

// The runner image as built, and its size.
extern const unsigned char DosRunnerImage[];
extern const size_t DosRunnerImageSize;

// The runner with the program's DOS name and tail filled in; empty when
// they do not fit (a name of more than 79 characters, a tail of more than 126).
std::vector<unsigned char> FilledRunner(const std::string& programName, const std::string& tail);

// True when the text can stand in a DOS command line unchanged: printable
// ASCII without the characters the shell treats specially (% < > | ").
bool PlainDosText(const std::string& text);

// The configuration: the sound sections, then the autoexec. `directory` is
// the private directory (a path without blanks); `ultrasound` is set with
// SET when not empty.
std::string DosboxConfiguration(const std::string& soundSections, const std::string& directory,
                                const std::string& ultrasound);
