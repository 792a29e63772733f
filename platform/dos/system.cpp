// Start-up and end, the Ctrl-Break watch, pauses, the clock, the
// environment, child programs and the processor tests of the MS-DOS platform.
#include "dos_platform.h"

volatile Byte BreakPending;
volatile Byte CriticalErrorSeen;
volatile Byte CriticalErrorCode;
volatile Byte Found386;

// The vectors the launcher takes over, and what they held before.
const Byte TakenVectors[3] = {0x1B, 0x23, 0x24};
static InterruptVector FoundVectors[3];
static bool HandlersInstalled;

void InstallHandlers() {
    void (*const handlers[3])() = {BreakHandler, CtrlCHandler, CriticalErrorHandler};
    for (int i = 0; i < 3; ++i) {
        if (!HandlersInstalled) FoundVectors[i] = DosGetVector(TakenVectors[i]);
        DosSetVector(TakenVectors[i], VectorOf(handlers[i]));
    }
    HandlersInstalled = true;
}

void RestoreHandlers() {
    if (!HandlersInstalled) return;
    for (int i = 0; i < 3; ++i) DosSetVector(TakenVectors[i], FoundVectors[i]);
}

// ---- Pauses: a busy loop calibrated against the 55 ms timer tick ----

static uint32_t LoopsPerTick;

// Counts loop rounds up to `limit`, stopping early when the BIOS tick count
// differs from `tick` in the bits of `stopMask`. Pauses (mask 0) and the
// calibration (mask FFFFh) run the very same instructions, so a round costs
// the same in both; noipa keeps the compiler from making two versions.
[[gnu::noipa]] static uint32_t SpinRounds(Word tick, Word stopMask, uint32_t limit) {
    uint32_t rounds = 0;
    while (rounds < limit) {
        if (((FarRead16(0x40, 0x6C) ^ tick) & stopMask) != 0) break;
        ++rounds;
    }
    return rounds;
}

// Waits for a tick to begin, then counts the rounds of one whole tick.
static void CalibratePause() {
    Word tick = FarRead16(0x40, 0x6C);
    SpinRounds(tick, 0xFFFF, 0xFFFFFFFFu);
    tick = FarRead16(0x40, 0x6C);
    LoopsPerTick = SpinRounds(tick, 0xFFFF, 0xFFFFFFFFu);
}

// A tick is 54.9 ms.
void PauseMs(Word milliseconds) {
    uint32_t rounds =
        LoopsPerTick < 0xFFFFFFFFu / 65535u ? LoopsPerTick * milliseconds / 55u : LoopsPerTick / 55u * milliseconds;
    SpinRounds(0, 0, rounds);
}

// ---- Start and end ----

// Text mode, the current colours from the cell under the cursor, the
// Ctrl-Break, Ctrl-C and critical-error handlers, and the pause calibration.
void StartPlatform() {
    EnsureTextMode();
    TakeColoursAtCursor();
    InstallHandlers();
    CalibratePause();
}

// Puts back the vectors found at start and ends through MS-DOS.
void EndProgram(Byte code) {
    RestoreHandlers();
    DosRegisters r = RegistersWithAx(0x4C00u | code);
    CallDos(r);
    for (;;) {
    }
}

// ---- Clock ----

void GetCalendarDate(Word& year, Word& month, Word& day, Word& dayOfWeek) {
    DosRegisters r = RegistersWithAx(0x2A00);
    CallDos(r);
    year = static_cast<Word>(r.cx);
    month = static_cast<Word>((r.dx >> 8) & 0xFF);
    day = static_cast<Word>(r.dx & 0xFF);
    dayOfWeek = static_cast<Word>(r.ax & 0xFF);
}

void GetClockTime(Word& hour, Word& minute, Word& second, Word& hundredths) {
    DosRegisters r = RegistersWithAx(0x2C00);
    CallDos(r);
    hour = static_cast<Word>((r.cx >> 8) & 0xFF);
    minute = static_cast<Word>(r.cx & 0xFF);
    second = static_cast<Word>((r.dx >> 8) & 0xFF);
    hundredths = static_cast<Word>(r.dx & 0xFF);
}

// ---- Environment: the block whose segment stands at offset 2Ch of the prefix ----

// The value of NAME=value, the name matched in upper case.
void GetEnvironmentValue(const ShortString& name, ShortString& value) {
    value.chars[0] = 0;
    ShortString key;
    StoreString(key, name, 255);
    for (Word i = 1; i <= StringLength(key); ++i)
        if (key.chars[i] >= 'a' && key.chars[i] <= 'z') key.chars[i] = static_cast<Byte>(key.chars[i] - 32);
    uint16_t block = FarRead16(ProgramSegment(), 0x2C);
    if (block == 0) return;
    // The block ends with an empty string; it is at most 32 KB.
    uint16_t at = 0;
    while (at < 0x8000 && FarRead8(block, at) != 0) {
        uint16_t p = at;
        Word i = 1;
        while (i <= StringLength(key) && FarRead8(block, p) == key.chars[i]) {
            ++i;
            ++p;
        }
        if (i > StringLength(key) && FarRead8(block, p) == '=') {
            for (++p; FarRead8(block, p) != 0 && StringLength(value) < ShortStringCapacity; ++p)
                AppendChar(value, FarRead8(block, p));
            return;
        }
        while (at < 0x8000 && FarRead8(block, at) != 0) ++at;
        ++at;
    }
}

// ---- Child programs ----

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
}

// ---- Processor ----

static InterruptVector SavedInvalidOpcodeVector;

// Reads control register 0, which an 80186 or 80286 cannot: the trap of
// interrupt 6 then clears Found386 and skips the three-byte instruction.
// In protected or virtual-8086 mode the read would go to the memory
// manager, which may stop the program; there the processor is a 386 (the
// start-up code has turned away anything older), so the answer is true and
// the mode test speaks.
bool ProcessorIs386() {
    if (InVirtualMode()) return true;
    Found386 = 1;
    SavedInvalidOpcodeVector = GetInterruptVector(6);
    SetInterruptVector(6, VectorOf(InvalidOpcodeTrap));
    ProcessorTrial();
    SetInterruptVector(6, SavedInvalidOpcodeVector);
    return Found386 != 0;
}

// The protection-enable bit of the machine status word.
bool InVirtualMode() { return (ReadMachineStatusWord() & 1) != 0; }

InterruptVector GetInterruptVector(Byte number) { return DosGetVector(number); }

void SetInterruptVector(Byte number, InterruptVector handler) { DosSetVector(number, handler); }
