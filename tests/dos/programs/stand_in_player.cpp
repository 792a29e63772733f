// Stand-in for the demo's player, run as QUENDRAL.00H. Each run n (1, 2, ...)
// leaves in E:\ what it was handed: RUNn.TAI the command tail, RUNn.BAK a
// copy of the response file named after the tail's "@", RUNn.SCR the screen
// (see TakeSnapshot) and RUNn.MEM the largest free block of conventional
// memory in bytes, as decimal text. It reads no key and ends with code 0.
#include "dos_io.h"

namespace {
char Name[16] = "E:\\RUN0.TAI";
uint8_t Buffer[SnapshotSize];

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
    return 0;
}
