// The start-up gate: a 386 or better, in real mode. The processor test
// always comes first; the mode test is made only on a 386.
#include "launcher.h"

void CheckProcessor() {
    if (!ProcessorIs386()) {
        ConsoleWriteLine("This demo needs a 386 or better processor to run.");
        EndProgram(0);
    }
    if (InVirtualMode()) {
        ConsoleWrite("This demo can't run in protected mode. Type in the fol");
        ConsoleWriteLine("lowing DOS-commands:");
        ConsoleWriteLine("REN \\CONFIG.SYS CONFIG.BRO");
        ConsoleWriteLine("REN \\AUTOEXEC.BAT AUTOEXEC.TAB");
        ConsoleWrite("After you've done that, reset your system and then try to st");
        ConsoleWriteLine("art the demo again.");
        EndProgram(0);
    }
}
