// Start-up, the Ctrl-Break watch, pauses, the clock, the environment and
// the processor tests of the MS-DOS platform.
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

// ---- Start ----

static Word StartCursorShape;

// The shape (start line high, end line low) of the text cursor, read through the BIOS.
static Word CursorShape() {
    DosRegisters r = RegistersWithAx(0x0300);
    r.bx = static_cast<uint32_t>(FarRead8(BiosData, 0x62) & 7) << 8;
    CallVideo(r);
    return static_cast<Word>(r.cx);
}

void RestoreStartCursor() { SetCursorShape(static_cast<Byte>(StartCursorShape >> 8), StartCursorShape & 0xFF); }

// Text mode, the current colours from the cell under the cursor, the
// cursor's shape, the Ctrl-Break, Ctrl-C and critical-error handlers, and
// the pause calibration.
void StartPlatform() {
    EnsureTextMode();
    TakeColoursAtCursor();
    StartCursorShape = CursorShape();
    InstallHandlers();
    CalibratePause();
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
