// Key-script resident program: KEYS.COM <directory>, the directory ending
// in a backslash (E:\ for instance). Reads <directory>KEYS.BIN, a list of
// 16-bit words, stays resident and serves them to the keyboard interrupt's
// read and peek functions in place of the keyboard: each word is what the
// BIOS returns in AX (scan code high, character low). Three words are not keys:
//   FFFFh  Ctrl-Break: raises int 1Bh and is read as 0000h;
//   FFFEh  makes the directory QUENDRAL.BAK in the current directory, then
//          the next word is served;
//   FFFDh  Ctrl-Break at the next read or peek: raises int 1Bh, then the
//          next word is served (a peek finds what follows).
// At every read of a scripted key it writes the screen (see TakeSnapshot)
// to <directory>Snnnn.SCR, nnnn counting the reads from 0001, unless DOS is
// busy (InDOS set), when that number is left out. When the script has run
// dry, reads and peeks go to the BIOS, which holds the keys other programs
// stored; a read that finds none there returns ESC and ENTER in turn, so
// that a program waiting for keys ends, and <directory>DRY.TXT counts them.
#include "dos_io.h"

// The caller's registers as the entry code's PUSHAL left them.
struct KeyFrame {
    uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax;
};

extern "C" {
void KeyInterrupt();
void KeyRequest(KeyFrame* frame);
uint32_t PreviousKeyVector;
uint8_t KeyAvailable;
extern char __stack_top[];
}

namespace {
const uint16_t ScriptCapacity = 1024;
const uint16_t CtrlBreak = 0xFFFF;
const uint16_t MakeDirectory = 0xFFFE;
const uint16_t CtrlBreakAtNextRequest = 0xFFFD;

uint16_t Script[ScriptCapacity];
uint16_t ScriptLength;
uint16_t ScriptPosition;
uint16_t KeyReads;
uint16_t DryReads;
uint16_t InDosSegment, InDosOffset;
char Directory[80];
char* DirectoryEnd;
uint8_t Screen[SnapshotSize];

// Writes `digits` decimal digits of `value`.
char* AppendDigits(char* out, uint16_t value, uint16_t digits) {
    for (uint16_t i = digits; i > 0; --i) {
        out[i - 1] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out[digits] = 0;
    return out + digits;
}

bool DosBusy() { return FarRead8(InDosSegment, InDosOffset) != 0; }

void WriteSnapshot(uint16_t number) {
    TakeSnapshot(Screen);
    char* at = CopyText(DirectoryEnd, "S");
    at = AppendDigits(at, number, 4);
    CopyText(at, ".SCR");
    WriteWholeFile(Directory, Screen, SnapshotSize);
}

void RecordDryRead() {
    ++DryReads;
    char digits[8];
    uint16_t count = FormatDecimal(DryReads, digits);
    CopyText(DirectoryEnd, "DRY.TXT");
    WriteWholeFile(Directory, digits, count);
}

// Raises int 1Bh, as the BIOS does for a Ctrl-Break.
void RaiseBreak() {
    DosRegisters r = RegistersWithAx(0);
    CallInterrupt<0x1B>(r);
}

// Carries out the actions at the head of the script; the directory is
// made only while DOS is free (`busy` false).
void TakeActions(bool busy) {
    while (ScriptPosition < ScriptLength) {
        uint16_t word = Script[ScriptPosition];
        if (word == CtrlBreakAtNextRequest) {
            ++ScriptPosition;
            RaiseBreak();
        } else if (word == MakeDirectory && !busy) {
            ++ScriptPosition;
            static const char name[] = "QUENDRAL.BAK";
            DosRegisters r = RegistersWithAx(0x3900);
            r.dx = NearAddress(name);
            CallDos(r);
        } else {
            return;
        }
    }
}

// The keyboard service of the handler found before this one, with AX; its
// AX comes back, and whether its zero flag was clear (a key is waiting).
uint16_t PreviousKeyService(uint16_t ax, bool& keyWaiting) {
    uint32_t a = ax;
    bool zero;
    asm volatile(
        "pushl %%ebp\n\t"
        "pushfw\n\t"
        "lcallw *PreviousKeyVector\n\t"
        "popl %%ebp"
        : "+a"(a), "=@ccz"(zero)
        :
        : "ebx", "ecx", "edx", "esi", "edi", "memory");
    keyWaiting = !zero;
    return static_cast<uint16_t>(a);
}
}  // namespace

void KeyRequest(KeyFrame* frame) {
    bool read = (frame->eax & 0xEF00) == 0;  // AH 00h or 10h
    bool busy = DosBusy();
    TakeActions(busy);
    uint16_t ax;
    if (ScriptPosition >= ScriptLength) {
        // The BIOS's own keys: peek there first (01h or 11h).
        uint16_t function = static_cast<uint16_t>(frame->eax & 0xFF00);
        bool waiting;
        uint16_t peeked = PreviousKeyService(static_cast<uint16_t>(function | 0x0100), waiting);
        KeyAvailable = waiting ? 1 : 0;
        if (waiting) {
            ax = read ? PreviousKeyService(function, waiting) : peeked;
        } else {
            if (!read) return;
            ax = DryReads % 2 == 0 ? 0x011B : 0x1C0D;
            if (!busy) RecordDryRead();
        }
    } else {
        uint16_t word = Script[ScriptPosition];
        ax = word == CtrlBreak ? 0 : word;
        KeyAvailable = 1;
        if (read) {
            ++ScriptPosition;
            ++KeyReads;
            if (!busy) WriteSnapshot(KeyReads);
            if (word == CtrlBreak) RaiseBreak();
        }
    }
    frame->eax = (frame->eax & 0xFFFF0000u) | ax;
}

int main() {
    uint8_t length = CommandTailLength();
    const char* tail = CommandTail();
    uint8_t i = 0;
    while (i < length && tail[i] == ' ') ++i;
    DirectoryEnd = Directory;
    for (; i < length && tail[i] != ' ' && DirectoryEnd < Directory + 60; ++i) *DirectoryEnd++ = tail[i];
    CopyText(DirectoryEnd, "KEYS.BIN");
    int file = FileOpen(Directory);
    if (file < 0) return 1;
    int count = FileRead(file, Script, sizeof Script);
    FileClose(file);
    if (count < 0) return 1;
    ScriptLength = static_cast<uint16_t>(count / 2);

    // InDOS: ES:BX from 34h.
    uint16_t segment, offset;
    asm volatile("pushw %%es\n\tmovb $0x34, %%ah\n\tint $0x21\n\tmovw %%es, %0\n\tpopw %%es"
                 : "=r"(segment), "=b"(offset)
                 :
                 : "eax", "memory", "cc");
    InDosSegment = segment;
    InDosOffset = offset;

    PreviousKeyVector = DosGetVector(0x16);
    DosSetVector(0x16, VectorOf(KeyInterrupt));

    // Stay resident with everything up to the top of the stack, which the
    // interrupt code uses as its own.
    DosRegisters keep = RegistersWithAx(0x3100);
    keep.dx = (NearAddress(__stack_top) + 15) / 16;
    CallDos(keep);
    return 0;
}
