// A small program over the terminal platform, for tests in a pseudo-terminal
// and for trying the platform by hand:
//   terminal_driver keys LOG      setup screen; each key byte read goes to LOG
//                                 as a decimal line; 'q' ends with exit code 0
//   terminal_driver menu [PROG]   a backdrop and a choice box; arrows move the
//                                 highlight, ESC leaves with a closing line,
//                                 ENTER runs PROG (if given) and ends
//   terminal_driver lines         console lines and a line read before the
//                                 setup screen, then a key on the screen
#include <stdio.h>
#include <string.h>

#include "platform.h"

static const char* Entries[] = {"First entry of the list", "Second", "Third entry", "Fourth", "Fifth entry here"};
const Byte EntryCount = 5;

static void PutText(Byte column, Byte row, const char* text, Byte attribute) {
    for (; *text; ++text, ++column) WriteScreenCell(static_cast<Word>(row * 80 + column), *text, attribute);
}

static void DrawBackdrop() {
    const char* pattern = "KELMORATH \"Quendral\" / ";
    for (Word i = 0; i < 80; ++i) WriteScreenCell(i, ' ', 0x2A);
    const char* help = " Arrow keys=Move cursor. ENTER=Select. ESC=Exit. PG UP=Previous question again. ";
    for (Word i = 0; i < 80; ++i) WriteScreenCell(static_cast<Word>(24 * 80 + i), help[i], 0x2A);
    Word k = 0;
    Byte a = 0x19;
    for (Word i = 80; i < 24 * 80; ++i) {
        WriteScreenCell(i, pattern[k], a);
        if (++k == strlen(pattern)) {
            k = 0;
            a = a == 0x1F ? 0x19 : a + 1;
        }
    }
}

static void DrawEntry(Byte index, Byte attribute) {
    char line[40];
    snprintf(line, sizeof line, "  %-33s  ", Entries[index]);
    PutText(21, static_cast<Byte>(10 + index), line, attribute);
}

static void DrawBox() {
    for (Byte row = 9; row <= 10 + EntryCount; ++row) {
        bool edge = row == 9 || row == 10 + EntryCount;
        for (Byte column = 20; column <= 58; ++column) {
            Byte c = edge ? 196 : ' ';
            if (column == 20 || column == 58)
                c = edge ? (row == 9 ? (column == 20 ? 218 : 191) : (column == 20 ? 192 : 217)) : 179;
            WriteScreenCell(static_cast<Word>(row * 80 + column), c, 0x0F);
        }
    }
    for (Byte i = 0; i < EntryCount; ++i) DrawEntry(i, 0x0F);
    PutText(15, 0, "Which entry do you want?                          ", 0x2A);
}

static int Keys(const char* logName) {
    FILE* log = fopen(logName, "w");
    if (log == nullptr) return 2;
    SetTextMode3();
    SetCursorShape(15, 0);
    DrawBackdrop();
    for (;;) {
        Byte key = ReadKeystroke();
        fprintf(log, "%u\n", key);
        fflush(log);
        if (key == 'q') break;
    }
    fclose(log);
    EndProgram(0);
}

static int Menu(const char* program) {
    SetTextMode3();
    SetCursorShape(15, 0);
    DrawBackdrop();
    PauseMs(140);
    DrawBox();
    Byte current = 0;
    for (;;) {
        DrawEntry(current, 0x70);
        SetCursorPosition(23, static_cast<Byte>(10 + current));
        Byte key = ReadKeystroke();
        Byte scan = key == 0 ? ReadKeystroke() : 0;
        if (key == 0 && scan == 72 && current > 0) DrawEntry(current--, 0x0F);
        if (key == 0 && scan == 80 && current + 1 < EntryCount) DrawEntry(current++, 0x0F);
        if (key == 27) {
            SetTextMode3();
            ConsoleWriteLine("Thanks for looking at our setup screen ;)");
            EndProgram(0);
        }
        if (key == 13) break;
    }
    SetTextBackground(0);
    SetTextColor(7);
    ClearScreen();
    if (program != nullptr) {
        ShortString path, tail;
        SetString(path, program);
        SetString(tail, "@QUENDRAL.BAK");
        RunProgram(path, tail);
        if (!KeystrokeWaiting()) {
            SetTextMode3();
            SetCursorShape(15, 0);
            ConsoleWriteLine("-PELTRANOX v85-");
            PauseMs(500);
        }
    }
    while (KeystrokeWaiting()) ReadKeystroke();
    SetTextMode3();
    EndProgram(0);
}

static int Lines() {
    ConsoleWriteLine("Happy birthday!");
    ConsoleWrite("Confirm by pressing ENTER: ");
    ConsoleReadLine();
    ConsoleWriteLine("Line read.");
    SetTextMode3();
    ConsoleWriteLine("On the screen now; press a key.");
    ReadKeystroke();
    EndProgram(0);
}

int main(int argc, char** argv) {
    StartPlatform();
    if (argc >= 3 && strcmp(argv[1], "keys") == 0) return Keys(argv[2]);
    if (argc >= 2 && strcmp(argv[1], "menu") == 0) return Menu(argc >= 3 ? argv[2] : nullptr);
    if (argc >= 2 && strcmp(argv[1], "lines") == 0) return Lines();
    fprintf(stderr, "usage: terminal_driver keys LOG | menu [PROGRAM] | lines\n");
    return 2;
}
