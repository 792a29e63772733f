// The command line of the terminal program. Like the PC program it needs no
// arguments and ignores any it is given, except the two every Linux command
// answers: --help and --version, which print their text on standard output
// and end with exit code 0 before the terminal is touched.
#pragma once

enum CommandLineRequest { RequestNone, RequestHelp, RequestVersion };

// What the arguments ask for: the first --help or --version among them;
// anything else is ignored.
CommandLineRequest RequestOf(int argumentCount, const char* const* arguments);

// The texts printed for --help and --version, each ending in a newline.
const char* HelpText();
const char* VersionText();

// Answers --help or --version and exits 0; returns for anything else.
void AnswerCommandLine(int argumentCount, const char* const* arguments);
