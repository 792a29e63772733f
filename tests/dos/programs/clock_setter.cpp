// Sets the clock: CLOCK.COM <year> <month> <day> <hour> <minute> <second>.
// The date through DOS (2Bh); the time as the BIOS tick count (int 1Ah,
// AH=01h), which is what DOS reads back, at 18.2065 ticks a second.
#include "dos_io.h"

int main() {
    const char* text = CommandTail();
    const char* end = text + CommandTailLength();
    uint32_t field[6];
    for (uint32_t& value : field) value = ParseDecimal(text, end);
    DosRegisters date = RegistersWithAx(0x2B00);
    date.cx = field[0];
    date.dx = (field[1] << 8) | field[2];
    CallDos(date);
    if ((date.ax & 0xFF) != 0) return 1;
    uint32_t seconds = field[3] * 3600 + field[4] * 60 + field[5];
    uint32_t ticks = seconds * 18 + seconds * 2065 / 10000;
    DosRegisters clock = RegistersWithAx(0x0100);
    clock.cx = ticks >> 16;
    clock.dx = ticks & 0xFFFF;
    CallInterrupt<0x1A>(clock);
    return 0;
}
