// Child programs: the player runs through MS-DOS function 4B00h while the
// launcher packs itself down to little more than its code.
#include "dos_platform.h"

// Linker symbols: the uninitialised data and the stack.
extern "C" Byte __bss_start[], __bss_end[], __stack_bottom[], __stack_top[];

// What DosExecPacked runs; kept with the initialised data, which stays in place.
extern "C" char ExecPath[80];
extern "C" uint8_t ExecTail[128];
extern "C" DosExecBlock ExecBlock;
extern "C" uint32_t DosExecPacked(uint32_t packedLength);

// The uninitialised data as runs of zero bytes and of other bytes, each
// record two 16-bit counts (zeros, then others) and the other bytes. Returns
// the packed length, or 0 when it would not fit in `room`.
static uint32_t PackData(Byte* out, uint32_t room) {
    const Byte* in = __bss_start;
    const Byte* end = __bss_end;
    uint32_t used = 0;
    while (in < end) {
        Word zeros = 0;
        while (in + zeros < end && in[zeros] == 0 && zeros < 0xFFFF) ++zeros;
        in += zeros;
        // Others run until two zero bytes in a row or the end.
        Word others = 0;
        while (in + others < end && others < 0xFFFF &&
               !(in[others] == 0 && (in + others + 1 == end || in[others + 1] == 0)))
            ++others;
        if (used + 4 + others > room) return 0;
        out[used] = static_cast<Byte>(zeros);
        out[used + 1] = static_cast<Byte>(zeros >> 8);
        out[used + 2] = static_cast<Byte>(others);
        out[used + 3] = static_cast<Byte>(others >> 8);
        for (Word i = 0; i < others; ++i) out[used + 4 + i] = in[i];
        used += 4u + others;
        in += others;
    }
    return used;
}

// Writes the uninitialised data back from what PackData made.
static void UnpackData(const Byte* in) {
    Byte* out = __bss_start;
    while (out < __bss_end) {
        Word zeros = static_cast<Word>(in[0] | (in[1] << 8));
        Word others = static_cast<Word>(in[2] | (in[3] << 8));
        in += 4;
        for (Word i = 0; i < zeros; ++i) *out++ = 0;
        for (Word i = 0; i < others; ++i) *out++ = *in++;
    }
}

// The stack DosExecPacked runs on around the call, for interrupts.
const uint32_t SmallStack = 1024;

// Runs the program, packed small when the stack leaves room for it.
static uint32_t ExecWithLauncherPacked() {
    uint32_t stackPointer;
    asm volatile("movl %%esp, %0" : "=r"(stackPointer));
    uint32_t bottom = NearAddress(__stack_bottom);
    uint32_t top = NearAddress(__stack_top);
    uint32_t dataStart = NearAddress(__bss_start);
    // The used stack as DosExecPacked will find it, with some to spare, and
    // a margin below the stack pointer for this function and interrupts.
    uint32_t usedStack = top - stackPointer + 256;
    uint32_t free = stackPointer - bottom;
    uint32_t room = free > usedStack + 1024 ? free - usedStack - 1024 : 0;
    uint32_t packed = room > 0 ? PackData(__stack_bottom, room) : 0;
    if (packed == 0 || dataStart + packed + usedStack + SmallStack + 16 > bottom) return DosExec(ExecPath, &ExecBlock);
    uint32_t result = DosExecPacked(packed);
    asm volatile("" : : : "memory");
    UnpackData(__stack_bottom);
    asm volatile("" : : : "memory");
    return result;
}

// Runs the program through MS-DOS function 4B00h with this program's
// environment and the tail as given; meanwhile the launcher holds little
// more than its code. The child finds the vectors as the launcher found
// them, so its own Ctrl-Break and critical errors behave as they would from
// the DOS prompt.
void RunProgram(const ShortString& path, const ShortString& tail) {
    CopyToCString(path, ExecPath, 79);
    PrepareExec(ExecBlock, ExecTail, reinterpret_cast<const char*>(tail.chars + 1), StringLength(tail));
    RestoreHandlers();
    ExecWithLauncherPacked();
    InstallHandlers();
    ChildHasRun = true;
}

// With the initialised data, which stays in place while a child runs: the
// packed data, and so the memory kept, stay the same for every run.
[[gnu::section(".data.ChildHasRun")]] bool ChildHasRun;

// The tail is kept in ExecTail as count, text and carriage return.
void EraseFileNamedInTail() {
    Word length = ExecTail[0];
    if (length < 2 || ExecTail[1] != '@') return;
    char path[128];
    for (Word i = 2; i <= length; ++i) path[i - 2] = static_cast<char>(ExecTail[i]);
    path[length - 1] = 0;
    DosRegisters r = RegistersWithAx(0x4100);
    r.dx = NearAddress(path);
    CallDos(r);
}
