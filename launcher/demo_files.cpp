// Demo file check and write test: the twelve demo files must open for
// reading in the current directory, tested in list order, and "QUENDRAL.BAK"
// must take 255 writes of "..." (765 bytes). On success nothing is printed
// and nothing is left behind.
#include "launcher.h"

static const Byte DemoFileCount = 12;

static const char* const DemoFileNames[DemoFileCount] = {
    "QUENDRAL.EXE", "QUENDRAL.00H", "QUENDRAL.01H", "QUENDRAL.02H", "QUENDRAL.03H", "QUENDRAL.04H",
    "QUENDRAL.05H", "QUENDRAL.06H", "QUENDRAL.07H", "QUENDRAL.08H", "QUENDRAL.09H", "QUENDRAL.0AH",
};

// Prints the missing-file line and ends. These two writes are the only
// console writes made with the automatic check off.
[[noreturn]] static void ReportMissingFile(const ShortString& name) {
    SetConsoleCheck(false);
    ConsoleWrite("Cannot find the file ");
    ConsoleWrite(name);
    ConsoleWriteLine(", which is necessary to run this demo.");
    SetConsoleCheck(true);
    EndProgram(0);
}

// Returns only when every demo file opens and the write test passes.
void CheckDemoFiles() {
    TextFile file;
    ShortString name;

    for (Byte i = 0; i < DemoFileCount; ++i) {
        SetString(name, DemoFileNames[i]);
        BindFile(file, name);
        OpenFileForReading(file);
        if (IoResultCode() != 0) ReportMissingFile(name);
        // The close is not checked; its status is dropped so that it cannot
        // be taken for a failure of the next open.
        CloseFile(file);
        IoResultCode();
    }

    SetString(name, "QUENDRAL.BAK");
    BindFile(file, name);
    CreateFile(file);
    if (IoResultCode() != 0) ReportNoWriteAccess();
    for (Byte i = 0; i < 255; ++i) {
        WriteFileText(file, "...");
        if (IoResultCode() != 0) ReportNoWriteAccess();
    }
    // Neither is checked; the status is dropped so that it cannot be taken
    // for a failure of the response file later on.
    CloseFile(file);
    EraseFile(file);
    IoResultCode();
}

// Prints the three no-write-access lines and ends with exit code 0.
void ReportNoWriteAccess() {
    ConsoleWriteLine("This demo needs to create a temporary short file called QUENDRAL.BAK, so the");
    ConsoleWriteLine("device you run the demo from must be writable for you, and must have a little");
    ConsoleWriteLine("free space.");
    EndProgram(0);
}
