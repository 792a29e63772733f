// Small MS-DOS services for the test programs.
#include "dos_io.h"

// Create (3Ch) or open (3Dh, AL the access mode).
static int OpenWith(uint32_t function, const char* path) {
    // AH carries the function code; AL is zero from the caller's AX value, so FileOpen asks for
    // read-only access.
    DosRegisters r = RegistersWithAx(function);
    r.dx = NearAddress(path);
    CallDos(r);
    // DOS sets carry on failure; otherwise the low 16 bits of AX hold the new handle.
    return r.carry ? -1 : static_cast<int>(r.ax & 0xFFFF);
}

int FileCreate(const char* path) { return OpenWith(0x3C00, path); }
int FileOpen(const char* path) { return OpenWith(0x3D00, path); }

int FileRead(int handle, void* buffer, uint16_t count) {
    DosRegisters r = RegistersWithAx(0x3F00);
    r.bx = static_cast<uint32_t>(handle);
    r.cx = count;
    r.dx = NearAddress(buffer);
    CallDos(r);
    // Fewer bytes than `count` come back near the end of the file, and 0 at its end.
    return r.carry ? -1 : static_cast<int>(r.ax & 0xFFFF);
}

bool FileWrite(int handle, const void* bytes, uint16_t count) {
    DosRegisters r = RegistersWithAx(0x4000);
    r.bx = static_cast<uint32_t>(handle);
    r.cx = count;
    r.dx = NearAddress(bytes);
    CallDos(r);
    // DOS can report success yet write fewer bytes, for instance on a full disk, so the count is
    // compared too.
    return !r.carry && (r.ax & 0xFFFF) == count;
}

void FileClose(int handle) {
    DosRegisters r = RegistersWithAx(0x3E00);
    r.bx = static_cast<uint32_t>(handle);
    CallDos(r);
}

bool WriteWholeFile(const char* path, const void* bytes, uint16_t count) {
    int handle = FileCreate(path);
    if (handle < 0) return false;
    bool written = FileWrite(handle, bytes, count);
    // The handle is closed whether or not the write succeeded.
    FileClose(handle);
    return written;
}

static char TailCopy[128];

uint8_t CommandTailLength() {
    uint8_t length = FarRead8(ProgramSegment(), 0x80);
    // The cap keeps the copy within TailCopy.
    return length > 126 ? 126 : length;
}

const char* CommandTail() {
    // Every call copies into the same static buffer again, without a terminator.
    CopyFromFar(ProgramSegment(), 0x81, reinterpret_cast<uint8_t*>(TailCopy), CommandTailLength());
    return TailCopy;
}

void CommandTailPath(char* path) {
    const char* tail = CommandTail();
    uint8_t length = CommandTailLength();
    uint8_t n = 0;
    // Every blank is dropped, inner ones too: " E:\A B" gives "E:\AB".
    for (uint8_t i = 0; i < length; ++i)
        if (tail[i] != ' ') path[n++] = tail[i];
    path[n] = 0;
}

void CopyFromFar(uint16_t segment, uint16_t offset, uint8_t* out, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) out[i] = FarRead8(segment, static_cast<uint16_t>(offset + i));
}

void TakeSnapshot(uint8_t* out) {
    // 80 by 25 cells of two bytes each (character, attribute) make 4,000 bytes.
    CopyFromFar(0xB800, 0, out, 4000);
    DosRegisters mode = RegistersWithAx(0x0F00);
    CallVideo(mode);
    DosRegisters cursor = RegistersWithAx(0x0300);  // page 0
    CallVideo(cursor);
    // Bit 7 of the mode in AL is masked off.
    out[4000] = static_cast<uint8_t>(mode.ax & 0x7F);
    out[4001] = static_cast<uint8_t>(cursor.dx);       // column
    out[4002] = static_cast<uint8_t>(cursor.dx >> 8);  // row
    out[4003] = static_cast<uint8_t>(cursor.cx >> 8);  // start line
    out[4004] = static_cast<uint8_t>(cursor.cx);       // end line
}

uint16_t FormatDecimal(uint32_t value, char* out) {
    char digits[10];
    uint16_t count = 0;
    // A do-while, so zero still yields the single digit "0"; ten digits cover any uint32_t.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    // Digits come out lowest first: 507 gives "705", reversed here to "507".
    for (uint16_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
    return count;
}

uint32_t ParseDecimal(const char*& text, const char* end) {
    while (text < end && *text == ' ') ++text;
    uint32_t value = 0;
    while (text < end && *text >= '0' && *text <= '9') value = value * 10 + static_cast<uint32_t>(*text++ - '0');
    // With no digits this is 0, and `text` stays on the first non-digit.
    return value;
}

char* CopyText(char* out, const char* text) {
    while (*text) *out++ = *text++;
    *out = 0;
    // Returning the terminator lets callers chain appends.
    return out;
}
