// Writes the interrupt vector table, the 1,024 bytes at 0000:0000, to the
// file named in the command tail: VECTORS.COM E:\BEFORE.VEC
#include "dos_io.h"

int main() {
    const char* tail = CommandTail();
    uint8_t length = CommandTailLength();
    char path[128];
    uint8_t n = 0;
    for (uint8_t i = 0; i < length; ++i)
        if (tail[i] != ' ') path[n++] = tail[i];
    path[n] = 0;
    static uint8_t table[1024];
    CopyFromFar(0, 0, table, sizeof table);
    return WriteWholeFile(path, table, sizeof table) ? 0 : 1;
}
