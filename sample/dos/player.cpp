// The MS-DOS stand-in player of the sample demo directory, under the
// player's name "QUENDRAL.00H". It shows what the launcher handed it, its
// command tail and the lines of the response file named after the "@", and
// returns after a key or a few seconds.
#include "dos_calls.h"

namespace {

const uint16_t WaitTicks = 91;  // 5 seconds of 18.2 ticks

// Writes text to the standard output handle.
void Write(const char* text, uint16_t length) {
    DosRegisters r = RegistersWithAx(0x4000);
    r.bx = 1;
    r.cx = length;
    r.dx = NearAddress(text);
    CallDos(r);
}

void Write(const char* text) {
    uint16_t length = 0;
    while (text[length] != 0) ++length;
    Write(text, length);
}

// Shows the response file line by line, numbered.
void ShowResponseFile(const char* name) {
    DosRegisters open = RegistersWithAx(0x3D00);
    open.dx = NearAddress(name);
    CallDos(open);
    if (open.carry) {
        Write("The response file ");
        Write(name);
        Write(" cannot be read.\r\n");
        return;
    }
    Write("Response file ");
    Write(name);
    Write(":\r\n");
    static char text[1024];
    DosRegisters read = RegistersWithAx(0x3F00);
    read.bx = open.ax & 0xFFFF;
    read.cx = sizeof text;
    read.dx = NearAddress(text);
    CallDos(read);
    uint16_t length = read.carry ? 0 : static_cast<uint16_t>(read.ax);
    DosRegisters close = RegistersWithAx(0x3E00);
    close.bx = open.ax & 0xFFFF;
    CallDos(close);

    uint16_t number = 0;
    uint16_t start = 0;
    for (uint16_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != '\n') continue;
        uint16_t end = i;
        if (end > start && text[end - 1] == '\r') --end;
        if (i < length || end > start) {
            ++number;
            char label[6] = {' ',
                             ' ',
                             static_cast<char>(number >= 10 ? '0' + number / 10 : ' '),
                             static_cast<char>('0' + number % 10),
                             ':',
                             ' '};
            Write(label, 6);
            Write(text + start, static_cast<uint16_t>(end - start));
            Write("\r\n");
        }
        start = static_cast<uint16_t>(i + 1);
    }
}

// Waits up to WaitTicks for a key and takes it.
void WaitForKeyOrTimeout() {
    uint16_t begin = FarRead16(0x40, 0x6C);
    while (static_cast<uint16_t>(FarRead16(0x40, 0x6C) - begin) < WaitTicks) {
        DosRegisters peek = RegistersWithAx(0x0100);
        CallKeyboard(peek);
        if (!peek.zero) {
            DosRegisters take = RegistersWithAx(0x0000);
            CallKeyboard(take);
            return;
        }
    }
}

}  // namespace

int main() {
    Write("QUENDRAL.00H: stand-in player of the sample demo directory.\r\n");
    Write("Command tail: \"");
    static char tail[128];
    uint16_t psp = ProgramSegment();
    uint8_t length = FarRead8(psp, 0x80);
    if (length > 126) length = 126;
    for (uint8_t i = 0; i < length; ++i) tail[i] = static_cast<char>(FarRead8(psp, static_cast<uint16_t>(0x81 + i)));
    Write(tail, length);
    Write("\"\r\n");
    if (length > 0 && tail[0] == '@') {
        tail[length] = 0;
        ShowResponseFile(tail + 1);
    } else {
        Write("No response file was named.\r\n");
    }
    Write("Press a key to go on, or wait 5 seconds.\r\n");
    WaitForKeyOrTimeout();
    return 0;
}
