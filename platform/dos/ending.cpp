// Every end of the MS-DOS program: EndProgram, and the Ctrl-Break end with
// its "^C". Both put back the interrupt vectors taken over at start-up.
// The ends that need more than a working launcher lie in the start-up code
// (too little memory, start.S) and around the child's run (a child that
// stayed resident where the launcher has no room to go on, exec_packed.S).
#include "dos_platform.h"

// Ctrl-Break: the typed keys go, "^C" and a line end are written at the
// cursor, the cursor gets back the shape it had at start (the DOS prompt
// needs it), and the program ends with exit code 255. After a child's run
// the response file handed to it is erased and the screen is in 80x25 text
// mode 3, whatever the child left.
void CheckBreak() {
    if (!BreakPending) return;
    BreakPending = 0;
    DiscardTypedKeys();
    if (ChildHasRun) {
        EraseFileNamedInTail();
        EnsureTextMode3();
    }
    static const Byte Caret[4] = {'^', 'C', 13, 10};
    WriteConsoleBytes(Caret, 4);
    RestoreStartCursor();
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
