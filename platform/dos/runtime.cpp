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
