// --help and --version; every other argument is ignored.
#include "command_line.h"

#include <string.h>
#include <unistd.h>

#ifndef QUENDRAL_VERSION
#define QUENDRAL_VERSION "unknown"
#endif

// Arguments are read from index 1, past the program name, and each must match exactly, letter case
// included, so "--HELP" or "--help=x" counts as any other argument. The first of the two met
// decides: "x --version --help" gives RequestVersion. A null array or a null entry before
// argumentCount ends the scan, and no match gives RequestNone.
CommandLineRequest RequestOf(int argumentCount, const char* const* arguments) {
    for (int i = 1; i < argumentCount && arguments != nullptr && arguments[i] != nullptr; ++i) {
        if (strcmp(arguments[i], "--help") == 0) return RequestHelp;
        if (strcmp(arguments[i], "--version") == 0) return RequestVersion;
    }
    return RequestNone;
}

// Adjacent literals join at compile time into one text, returned as the same static string on
// every call.
const char* HelpText() {
    return "Usage: QUENDRAL.EXE [--help | --version]\n"
           "\n"
           "The setup launcher of a two-part music demo. Start it in the demo's\n"
           "directory: it looks there for the player QUENDRAL.00H and the data files\n"
           "QUENDRAL.01H to QUENDRAL.0AH, and makes sure the directory can be written.\n"
           "It then asks up to seven questions (sound card, IRQ, port, sample rate, DMA\n"
           "channel, serial port for silent output, start), writes the answers to the\n"
           "response file QUENDRAL.BAK and runs the player twice with \"@QUENDRAL.BAK\".\n"
           "A player that is a DOS program runs in DOSBox. Any other argument is ignored.\n"
           "\n"
           "Window: 80x25 shows the whole setup screen; 80x24 shows it without the\n"
           "pattern row above the help line; a larger window shows it centred; a smaller\n"
           "one shows the size needed until the window is enlarged.\n"
           "\n"
           "Keys: Up and Down choose, ENTER accepts, PG UP goes back one question, ESC\n"
           "leaves the setup; Ctrl-C ends at once.\n"
           "\n"
           "Environment:\n"
           "  ULTRASND                   port and IRQ proposed for a Gravis Ultrasound,\n"
           "                             e.g. 240,3,3,11,5; passed on to the player\n"
           "  NO_COLOR                   when not empty: a monochrome screen\n"
           "  QUENDRAL_TERMINAL_COLOURS  when not empty: the terminal's own 16 colours\n"
           "                             instead of the PC's palette on terminals with\n"
           "                             256 colours or direct colour\n"
           "  ESCDELAY                   milliseconds ESC waits for the rest of a key\n"
           "                             (50 when unset)\n"
           "  QUENDRAL_DOSBOX            the emulator to run for a DOS player instead\n"
           "                             of dosbox, called as COMMAND -conf FILE\n"
           "  QUENDRAL_DOSBOX_OFF        when not empty: no DOSBox; a DOS player is\n"
           "                             executed as it is\n"
           "  QUENDRAL_DOSBOX_KEEP       when not empty: keep each DOSBox run's private\n"
           "                             directory (in TMPDIR, else /tmp)\n"
           "\n"
           "Exit status:\n"
           "  0    every end the launcher chooses: the demo has run, the setup was left,\n"
           "       a demo file is missing, the directory cannot be written\n"
           "  1    standard input or output is not a terminal, or the terminal is unusable\n"
           "  255  Ctrl-C\n"
           "  NNN  a console write failed (\"Runtime error NNN at SSSS:OOOO.\")\n"
           "  128+N  ended by signal N (hang-up, quit, SIGTERM)\n";
}

// The macro is joined by literal concatenation, so it must be a string literal; without it the
// text is "QUENDRAL.EXE unknown".
const char* VersionText() { return "QUENDRAL.EXE " QUENDRAL_VERSION "\n"; }

// Returns only when neither option was given; otherwise the text goes straight to the standard
// output handle and the process ends here through _exit, so nothing else of the launcher runs.
void AnswerCommandLine(int argumentCount, const char* const* arguments) {
    CommandLineRequest request = RequestOf(argumentCount, arguments);
    if (request == RequestNone) return;
    const char* text = request == RequestHelp ? HelpText() : VersionText();
    // The length excludes the terminating NUL, so only the text itself is written.
    size_t length = strlen(text);
    // A failed write (a closed pipe) ends with a failure status, as other commands do.
    while (length > 0) {
        ssize_t written = write(STDOUT_FILENO, text, length);
        // A return of 0 is treated as a failure too, so the loop cannot spin without progress.
        if (written <= 0) _exit(1);
        text += written;
        length -= static_cast<size_t>(written);
    }
    // Status 0 after the complete text, for both help and version.
    _exit(0);
}
