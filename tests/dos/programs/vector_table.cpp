// Writes the interrupt vector table, the 1,024 bytes at 0000:0000, to the
// file named in the command tail: VECTORS.COM E:\BEFORE.VEC
#include "dos_io.h"

int main() {
    char path[128];
    CommandTailPath(path);
    static uint8_t table[1024];
    CopyFromFar(0, 0, table, sizeof table);
    return WriteWholeFile(path, table, sizeof table) ? 0 : 1;
}
