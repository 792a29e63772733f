// The player runs and the clean-up: the player "QUENDRAL.00H" runs for the
// main part and, unless a key was left waiting, for the ending after the
// banner; then the response file is erased, the keyboard buffer emptied and
// text mode set again. The screen is light grey (7) on black (0) throughout.
#include "launch.h"
#include "screen.h"

// Runs the player with the command tail "@QUENDRAL.BAK" and waits for it.
static void RunPlayer() {
    ShortString path;
    ShortString tail;
    SetString(path, "QUENDRAL.00H");
    SetString(tail, "@");
    AppendText(tail, "QUENDRAL.BAK");
    RunProgram(path, tail);
}

// Both runs of the player, then the clean-up and the end with exit code 0.
void RunDemo() {
    SetTextBackground(0);
    SetTextColor(7);
    ClearScreen();
    WriteResponseFile(MainPartRun);
    RunPlayer();

    // A key left waiting by the user skips the ending; it is drained below.
    if (!KeystrokeWaiting()) {
        SetTextMode3();
        HideCursor();
        SetTextColor(7);
        SetTextBackground(0);
        ClearScreen();
        ConsoleWriteLine("-PELTRANOX v85-");
        WriteResponseFile(EndingRun);
        RunPlayer();
    }

    // The erase is not checked: the file may already be gone.
    ShortString name;
    SetString(name, "QUENDRAL.BAK");
    BindFile(ResponseFile, name);
    EraseFile(ResponseFile);
    IoResultCode();

    while (KeystrokeWaiting()) ReadKeystroke();
    SetTextMode3();
    EndProgram(0);
}
