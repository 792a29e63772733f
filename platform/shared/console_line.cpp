// The key-by-key line editing of ConsoleReadLine. Freestanding: no library calls.
#include "console_line.h"

void EditConsoleLine() {
    static const Byte Rubout[3] = {8, ' ', 8};
    static const Byte LineEnd[2] = {13, 10};
    Word held = 0;
    for (;;) {
        Byte key = ReadKeystroke();
        if (key == KeyExtended) {
            ReadKeystroke();  // an extended key edits nothing
            continue;
        }
        if (key == KeyEnter) break;
        if (key == KeyBackspace) {
            if (held > 0) {
                --held;
                EchoConsoleBytes(Rubout, 3);
            }
        } else if (key >= 32 && held < 126) {
            ++held;
            EchoConsoleBytes(&key, 1);
        }
    }
    EchoConsoleBytes(LineEnd, 2);
}
