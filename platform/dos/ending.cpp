// Every end of the MS-DOS program: EndProgram, and the Ctrl-Break end with
// its "^C". Both put back the interrupt vectors taken over at start-up.
#include "dos_platform.h"

// Ctrl-Break: the typed keys go, "^C" and a line end are written at the
// cursor, and the program ends with exit code 255.
void CheckBreak() {
    if (!BreakPending) return;
    BreakPending = 0;
    DiscardTypedKeys();
    static const Byte Caret[4] = {'^', 'C', 13, 10};
    WriteConsoleBytes(Caret, 4);
    EndProgram(255);
}

// Puts back the vectors found at start and ends through MS-DOS.
void EndProgram(Byte code) {
    RestoreHandlers();
    DosRegisters r = RegistersWithAx(0x4C00u | code);
    CallDos(r);
    for (;;) {
    }
}
