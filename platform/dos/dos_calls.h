// Calling MS-DOS and the PC BIOS from 16-bit code built by the host g++.
//
// The whole program lives in one 64 KB segment (CS = DS = ES = SS), pointers
// are 32-bit values whose high word is 0, and DS and ES must keep the
// program's own segment because the compiler assumes it. Memory outside the
// segment (display memory, the BIOS data area, the environment) is reached
// through FS, which the compiler never uses.
#pragma once

#include <stdint.h>

// The general registers handed to an interrupt and returned by it, with the
// carry and zero flags it returned.
struct DosRegisters {
    uint32_t ax, bx, cx, dx, si, di;
    bool carry, zero;
};

// Raises interrupt `Number` with the registers of `r`, and stores what it returned.
template <uint8_t Number>
inline void CallInterrupt(DosRegisters& r) {
    asm volatile(
        "pushl %%ebp\n\t"
        "int %[number]\n\t"
        "popl %%ebp"
        : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di), "=@ccc"(r.carry), "=@ccz"(r.zero)
        : [number] "i"(Number)
        : "memory");
}

// Registers all zero but AX.
inline DosRegisters RegistersWithAx(uint32_t ax) {
    DosRegisters r{};
    r.ax = ax;
    return r;
}

// The 16-bit offset of a near pointer, for DX and friends.
inline uint32_t NearAddress(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

inline void CallDos(DosRegisters& r) { CallInterrupt<0x21>(r); }
inline void CallVideo(DosRegisters& r) { CallInterrupt<0x10>(r); }
inline void CallKeyboard(DosRegisters& r) { CallInterrupt<0x16>(r); }

// The program's own segment (also its program segment prefix).
inline uint16_t ProgramSegment() {
    uint16_t segment;
    asm volatile("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// ---- Memory outside the program's segment, through FS ----

inline uint8_t FarRead8(uint16_t segment, uint16_t offset) {
    uint32_t value;
    asm volatile("movw %w1, %%fs\n\tmovzbl %%fs:(%k2), %0"
                 : "=r"(value)
                 : "r"(static_cast<uint32_t>(segment)), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return static_cast<uint8_t>(value);
}

inline uint16_t FarRead16(uint16_t segment, uint16_t offset) {
    uint32_t value;
    asm volatile("movw %w1, %%fs\n\tmovzwl %%fs:(%k2), %0"
                 : "=r"(value)
                 : "r"(static_cast<uint32_t>(segment)), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return static_cast<uint16_t>(value);
}

inline void FarWrite8(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %b1, %%fs:(%k2)" ::"r"(static_cast<uint32_t>(segment)),
                 "q"(static_cast<uint32_t>(value)), "r"(static_cast<uint32_t>(offset))
                 : "memory");
}

inline void FarWrite16(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%k2)" ::"r"(static_cast<uint32_t>(segment)),
                 "r"(static_cast<uint32_t>(value)), "r"(static_cast<uint32_t>(offset))
                 : "memory");
}

// ---- Interrupt vectors, as segment in the high word and offset in the low word ----

// MS-DOS function 35h; ES is put back, as the compiler expects.
inline uint32_t DosGetVector(uint8_t number) {
    uint32_t offset;
    uint32_t segment;
    asm volatile(
        "pushw %%es\n\t"
        "pushl %%ebp\n\t"
        "int $0x21\n\t"
        "popl %%ebp\n\t"
        "movw %%es, %w1\n\t"
        "popw %%es"
        : "=b"(offset), "=d"(segment)
        : "a"(0x3500u | number)
        : "memory", "cc");
    return ((segment & 0xFFFFu) << 16) | (offset & 0xFFFFu);
}

// MS-DOS function 25h; DS is put back, as the compiler expects.
inline void DosSetVector(uint8_t number, uint32_t handler) {
    uint32_t ax = 0x2500u | number;
    asm volatile(
        "pushw %%ds\n\t"
        "pushl %%ebp\n\t"
        "movw %w2, %%ds\n\t"
        "int $0x21\n\t"
        "popl %%ebp\n\t"
        "popw %%ds"
        : "+a"(ax)
        : "d"(handler & 0xFFFFu), "r"(handler >> 16)
        : "memory", "cc");
}

// A handler of this program as a vector value.
inline uint32_t VectorOf(void (*handler)()) {
    return (static_cast<uint32_t>(ProgramSegment()) << 16) | (reinterpret_cast<uintptr_t>(handler) & 0xFFFFu);
}

// ---- Running a program ----

// The parameter block of MS-DOS function 4B00h.
struct __attribute__((packed)) DosExecBlock {
    uint16_t environment;              // 0: a copy of this program's environment
    uint16_t tailOffset, tailSegment;  // count byte, text, carriage return
    uint16_t fcb1Offset, fcb1Segment;
    uint16_t fcb2Offset, fcb2Segment;
};

// Runs the program `path` (NUL-terminated) through MS-DOS function 4B00h and
// returns when it has ended: 0, or 0x10000 plus the DOS error code when it
// could not be started. Every register, SS:ESP included, is kept.
extern "C" uint32_t DosExec(const char* path, const DosExecBlock* block);

// Fills `block` for running with this program's environment and the command
// tail `tail` of `length` bytes (at most 126), kept in `tailBuffer` (128 bytes).
void PrepareExec(DosExecBlock& block, uint8_t* tailBuffer, const char* tail, uint8_t length);
