// Linked into a copy of the launcher for the tests: after every push of the
// screen (every wait for a key, a pause, a line, a child or the end) the
// cell buffer and the cursor's place are appended to the file named by
// CELL_LOG, one record of 4002 bytes: the 80x25 cells (character and
// attribute) as text_screen.h holds them, then the cursor's column and row.
// The link routes the platform's calls of PushScreen through here.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "text_screen.h"
#include "tty.h"

extern "C" void __real__Z10PushScreenv();

extern "C" void __wrap__Z10PushScreenv() {
    __real__Z10PushScreenv();
    const char* name = getenv("CELL_LOG");
    if (name == nullptr || !TerminalTaken) return;
    Byte record[ScreenCellCount * 2 + 2];
    for (Word i = 0; i < ScreenCellCount * 2; ++i) record[i] = ScreenCells[i];
    record[ScreenCellCount * 2] = CursorColumn;
    record[ScreenCellCount * 2 + 1] = CursorRow;
    int file = open(name, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (file < 0) return;
    ssize_t ignored = write(file, record, sizeof record);
    (void)ignored;
    close(file);
}
