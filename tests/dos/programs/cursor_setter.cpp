// Sets the text cursor's shape: CURSOR.COM <start line> <end line>.
#include "dos_io.h"

int main() {
    const char* text = CommandTail();
    const char* end = text + CommandTailLength();
    uint32_t start = ParseDecimal(text, end);
    uint32_t last = ParseDecimal(text, end);
    DosRegisters r = RegistersWithAx(0x0100);
    r.cx = (start << 8) | last;
    CallVideo(r);
    return 0;
}
