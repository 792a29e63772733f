// The little the compiler expects of a C library: block moves and compares,
// and the hooks of global destructors, which never run in a program that
// ends through MS-DOS function 4Ch.
#include <stddef.h>

#include "dos_calls.h"

extern "C" {

void* __dso_handle;

// Fills n bytes with the value.
void* memset(void* target, int value, size_t n) {
    void* p = target;
    asm volatile("rep stosb" : "+D"(p), "+c"(n) : "a"(value) : "memory");
    return target;
}

// Copies n bytes forwards.
void* memcpy(void* target, const void* source, size_t n) {
    void* p = target;
    asm volatile("rep movsb" : "+D"(p), "+S"(source), "+c"(n) : : "memory");
    return target;
}

// Copies n bytes; the blocks may overlap.
void* memmove(void* target, const void* source, size_t n) {
    if (target <= source || static_cast<const char*>(source) + n <= target) return memcpy(target, source, n);
    void* p = static_cast<char*>(target) + n - 1;
    const void* q = static_cast<const char*>(source) + n - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(p), "+S"(q), "+c"(n) : : "memory");
    return target;
}

// Compares n bytes as unsigned characters.
int memcmp(const void* a, const void* b, size_t n) {
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return x[i] - y[i];
    return 0;
}

// Destructors are never run.
int atexit(void (*)()) { return 0; }
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

// A pure virtual call can only be a fault: end with the run-time error code.
void __cxa_pure_virtual() {
    DosRegisters r = RegistersWithAx(0x4CD2);
    CallDos(r);
    for (;;) {
    }
}
}

// Fills the parameter block of MS-DOS function 4B00h: this program's
// environment, the tail as count, text and carriage return, and the two
// file control blocks of this program's own prefix.
void PrepareExec(DosExecBlock& block, uint8_t* tailBuffer, const char* tail, uint8_t length) {
    if (length > 126) length = 126;
    tailBuffer[0] = length;
    for (uint8_t i = 0; i < length; ++i) tailBuffer[1 + i] = static_cast<uint8_t>(tail[i]);
    tailBuffer[1 + length] = 13;
    uint16_t segment = ProgramSegment();
    block.environment = 0;
    block.tailOffset = static_cast<uint16_t>(NearAddress(tailBuffer));
    block.tailSegment = segment;
    block.fcb1Offset = 0x5C;
    block.fcb1Segment = segment;
    block.fcb2Offset = 0x6C;
    block.fcb2Segment = segment;
}
