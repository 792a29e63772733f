// Writes the screen as it stands (see TakeSnapshot) to the file named in the
// command tail: SCREEN.COM E:\FINAL.SCR
#include "dos_io.h"

int main() {
    char path[128];
    CommandTailPath(path);
    static uint8_t screen[SnapshotSize];
    TakeSnapshot(screen);
    return WriteWholeFile(path, screen, SnapshotSize) ? 0 : 1;
}
