// Gravis Ultrasound defaults from ULTRASND, a comma-separated list whose
// first field is the base port as three hex digits and whose fourth is the
// IRQ. Both are looked up among the entries of PortList and IrqList as they
// stand at the time of the read; anything unusable gives "220 hex", "IRQ #11".
#include "setup.h"

Word CardPortDefault;
Word CardIrqDefault;

// Shortest value that can hold a port field and an IRQ field.
static const Word ShortestUsableValue = 11;
static const Byte PortFieldEnd = 4;    // the comma after three port digits
static const Byte IrqNumberStart = 6;  // after "IRQ #"
static const Word NoMatch = 0xFFFF;

// Both positions to "220 hex" and "IRQ #11".
void SetUltrasoundFallback() {
    CardPortDefault = 2;
    CardIrqDefault = 7;
}

// The last position in PortList whose first three characters equal `digits`.
static Word FindPort(const ShortString& digits) {
    Word found = NoMatch;
    ShortString entryDigits;
    for (Word i = 0; i < PortCount; ++i) {
        TakePart(entryDigits, PortList[i], 1, 3);
        if (SameString(digits, entryDigits)) found = i;
    }
    return found;
}

// The last position in IrqList whose number after "IRQ #" equals `number`.
static Word FindIrq(const ShortString& number) {
    Word found = NoMatch;
    ShortString entryNumber;
    for (Word i = 0; i < IrqCount; ++i) {
        TakePart(entryNumber, IrqList[i], IrqNumberStart, ShortStringCapacity);
        if (SameString(number, entryNumber)) found = i;
    }
    return found;
}

// Reads the port from field 1 and the IRQ from the first one or two
// characters of field 4; both come from the value, or both from the fallback.
void ReadUltrasoundDefaults() {
    ShortString name;
    ShortString value;
    SetString(name, "ULTRASND");
    GetEnvironmentValue(name, value);
    const Word length = StringLength(value);
    if (length < ShortestUsableValue || CharAt(value, PortFieldEnd) != ',') {
        SetUltrasoundFallback();
        return;
    }

    ShortString part;
    TakePart(part, value, 1, 3);
    const Word port = FindPort(part);
    if (port == NoMatch) {
        SetUltrasoundFallback();
        return;
    }

    // Pass over fields 2 and 3; p ends on the first character of field 4,
    // which must not be the value's last character.
    Word p = PortFieldEnd + 1;
    Byte commas = 0;
    do {
        if (CharAt(value, p) == ',') ++commas;
        ++p;
    } while (p != length && commas != 2);
    if (p == length) {
        SetUltrasoundFallback();
        return;
    }

    TakePart(part, value, p, CharAt(value, p + 1) == ',' ? 1 : 2);
    const Word irq = FindIrq(part);
    if (irq == NoMatch) {
        SetUltrasoundFallback();
        return;
    }
    CardPortDefault = port;
    CardIrqDefault = irq;
}
