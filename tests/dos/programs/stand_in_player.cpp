// Stand-in for the demo's player, run as QUENDRAL.00H. Each run n (1, 2, ...)
// leaves in E:\ what it was handed: RUNn.TAI the command tail, RUNn.BAK a
// copy of the response file named after the tail's "@", RUNn.SCR the screen
// (see TakeSnapshot) and RUNn.MEM the largest free block of conventional
// memory in bytes, as decimal text. It reads no key. Then it does what
// character n of E:\PLAYER.TXT says (nothing when there is none, or '-'):
//   B  presses Ctrl-Break the way the BIOS does: empties the keyboard
//      buffer, raises int 1Bh and stores key 0000h;
//   C  leaves the key Ctrl-C (2E03h) in the buffer and the screen in the
//      graphics mode 13h;
//   R  stays resident (int 21h, 31h) with its image and stack;
//   F  stays resident with all the memory its block can grow to but 24 KB.
// It ends with code 0.
#include "dos_io.h"

extern "C" char __stack_top[];

namespace {
char Name[16] = "E:\\RUN0.TAI";
uint8_t Buffer[SnapshotSize];

// The BIOS keyboard buffer: head and tail offsets at 40:1Ah and 40:1Ch,
// its bounds at 40:80h and 40:82h.
const uint16_t BiosData = 0x40;

void StoreKey(uint16_t key) {
    uint16_t tail = FarRead16(BiosData, 0x1C);
    uint16_t next = static_cast<uint16_t>(tail + 2);
    if (next >= FarRead16(BiosData, 0x82)) next = FarRead16(BiosData, 0x80);
    if (next == FarRead16(BiosData, 0x1A)) return;  // full
    FarWrite16(BiosData, tail, key);
    FarWrite16(BiosData, 0x1C, next);
}

void PressCtrlBreak() {
    FarWrite16(BiosData, 0x1C, FarRead16(BiosData, 0x1A));
    DosRegisters r = RegistersWithAx(0);
    CallInterrupt<0x1B>(r);
    StoreKey(0x0000);
}

void StayResident(uint16_t paragraphs) {
    DosRegisters r = RegistersWithAx(0x3100);
    r.dx = paragraphs;
    CallDos(r);
}

// Character `run` (from 1) of E:\PLAYER.TXT, or '-'.
char Action(char run) {
    char actions[16] = {};
    int file = FileOpen("E:\\PLAYER.TXT");
    if (file < 0) return '-';
    int count = FileRead(file, actions, sizeof actions);
    FileClose(file);
    int at = run - '1';
    return at < count ? actions[at] : '-';
}

// Names the file of this run with the given extension.
const char* RunFile(const char* extension) {
    CopyText(Name + 8, extension);
    return Name;
}

// Copies the response file named after the "@" of the tail, if there is one.
void SaveResponseFile(const char* tail, uint8_t length) {
    if (length < 2 || tail[0] != '@') return;
    char path[128];
    for (uint8_t i = 1; i < length; ++i) path[i - 1] = tail[i];
    path[length - 1] = 0;
    int in = FileOpen(path);
    if (in < 0) return;
    int out = FileCreate(RunFile("BAK"));
    if (out >= 0) {
        int count;
        while ((count = FileRead(in, Buffer, sizeof Buffer)) > 0) FileWrite(out, Buffer, static_cast<uint16_t>(count));
        FileClose(out);
    }
    FileClose(in);
}

// The largest block DOS could still allocate, in bytes: asking for 1 MB
// fails and reports it in BX.
uint32_t LargestFreeBlock() {
    DosRegisters r = RegistersWithAx(0x4800);
    r.bx = 0xFFFF;
    CallDos(r);
    return (r.bx & 0xFFFF) * 16;
}
}  // namespace

int main() {
    // The first run number whose tail file is not there yet.
    for (char n = '1'; n <= '9'; ++n) {
        Name[6] = n;
        int probe = FileOpen(RunFile("TAI"));
        if (probe < 0) break;
        FileClose(probe);
    }
    uint8_t length = CommandTailLength();
    const char* tail = CommandTail();
    WriteWholeFile(RunFile("TAI"), tail, length);
    SaveResponseFile(tail, length);
    TakeSnapshot(Buffer);
    WriteWholeFile(RunFile("SCR"), Buffer, SnapshotSize);
    char digits[10];
    uint16_t count = FormatDecimal(LargestFreeBlock(), digits);
    WriteWholeFile(RunFile("MEM"), digits, count);

    switch (Action(Name[6])) {
    case 'B':
        PressCtrlBreak();
        break;
    case 'C': {
        StoreKey(0x2E03);
        DosRegisters mode = RegistersWithAx(0x0013);
        CallVideo(mode);
        break;
    }
    case 'R':
        StayResident(static_cast<uint16_t>((NearAddress(__stack_top) + 15) / 16));
        break;
    case 'F': {
        // The start-up code shrank the block; asking for 1 MB tells how far
        // it can grow again (int 21h, 4Ah; ES is this program's segment).
        DosRegisters grow = RegistersWithAx(0x4A00);
        grow.bx = 0xFFFF;
        CallDos(grow);
        StayResident(static_cast<uint16_t>((grow.bx & 0xFFFF) - 24 * 64));
        break;
    }
    default:
        break;
    }
    return 0;
}
