// Writes the screen as it stands (see TakeSnapshot) to the file named in the
// command tail: SCREEN.COM E:\FINAL.SCR
#include "dos_io.h"

int main() {
    const char* tail = CommandTail();
    uint8_t length = CommandTailLength();
    char path[128];
    uint8_t n = 0;
    for (uint8_t i = 0; i < length; ++i)
        if (tail[i] != ' ') path[n++] = tail[i];
    path[n] = 0;
    static uint8_t screen[SnapshotSize];
    TakeSnapshot(screen);
    return WriteWholeFile(path, screen, SnapshotSize) ? 0 : 1;
}
