// Text files on MS-DOS handles, with a 128-byte output buffer and a pending
// status that stops further writes until IoResultCode reads it. DOS error
// codes become the status numbers the callers know; a critical error (the
// handler of interrupt 24h answers "fail") becomes 150 plus its device error.
#include "dos_platform.h"

static Word PendingStatus;

static void Fail(Word status) {
    if (PendingStatus == 0) PendingStatus = status;
}

Word IoResultCode() {
    Word status = PendingStatus;
    PendingStatus = 0;
    return status;
}

// The status number of a DOS error code from a failed file call.
static Word StatusForDosError(Word error) {
    if (CriticalErrorSeen) return static_cast<Word>(IoDeviceErrorBase + CriticalErrorCode);
    switch (error) {
    case 2:
        return IoFileNotFound;
    case 3:
    case 15:  // invalid drive
        return IoPathNotFound;
    case 4:
        return IoTooManyOpenFiles;
    case 5:
    case 32:  // sharing violation
    case 33:  // lock violation
        return IoAccessDenied;
    case 6:
        return IoFileNotOpen;
    default:
        break;
    }
    // 19 to 31 are the critical errors of the devices, write-protected first.
    if (error >= 19 && error <= 31) return static_cast<Word>(IoDeviceErrorBase + (error - 19));
    return IoDeviceErrorBase + 12;  // general failure
}

// One file call of MS-DOS; a failure sets the status. True when it succeeded.
static bool FileCall(DosRegisters& r) {
    CriticalErrorSeen = 0;
    CallDos(r);
    if (r.carry) Fail(StatusForDosError(static_cast<Word>(r.ax)));
    CriticalErrorSeen = 0;
    return !r.carry;
}

// The bound name as a NUL-terminated text in `out` (80 bytes).
static void NameOf(const TextFile& file, char* out) {
    Byte length = StringLength(file.name);
    for (Byte i = 0; i < length; ++i) out[i] = static_cast<char>(file.name.chars[1 + i]);
    out[length] = 0;
}

static uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

void BindFile(TextFile& file, const ShortString& name) {
    StoreString(file.name, name, 79);
    file.handle = -1;
    file.mode = FileClosed;
    file.buffered = 0;
}

// MS-DOS function 3Dh, read only.
void OpenFileForReading(TextFile& file) {
    char name[80];
    NameOf(file, name);
    DosRegisters r = RegistersWithAx(0x3D00);
    r.dx = Address(name);
    if (!FileCall(r)) return;
    file.handle = static_cast<int16_t>(r.ax);
    file.mode = FileReading;
    file.buffered = 0;
}

// MS-DOS function 3Ch, a normal file.
void CreateFile(TextFile& file) {
    char name[80];
    NameOf(file, name);
    DosRegisters r = RegistersWithAx(0x3C00);
    r.cx = 0;
    r.dx = Address(name);
    if (!FileCall(r)) return;
    file.handle = static_cast<int16_t>(r.ax);
    file.mode = FileWriting;
    file.buffered = 0;
}

// MS-DOS function 40h; fewer bytes written than asked means the disk is full.
static void FlushBuffer(TextFile& file) {
    if (file.buffered > 0) {
        DosRegisters r = RegistersWithAx(0x4000);
        r.bx = static_cast<uint16_t>(file.handle);
        r.cx = file.buffered;
        r.dx = Address(file.buffer);
        if (FileCall(r) && static_cast<Word>(r.ax) < file.buffered) Fail(IoDiskWriteError);
    }
    file.buffered = 0;
}

void WriteFileChar(TextFile& file, Byte character) {
    if (PendingStatus != 0) return;
    if (file.mode != FileWriting) {
        Fail(file.mode == FileClosed ? IoFileNotOpen : IoFileNotOpenForOutput);
        return;
    }
    file.buffer[file.buffered++] = character;
    if (file.buffered == TextFileBufferSize) FlushBuffer(file);
}

void WriteFileText(TextFile& file, const ShortString& text) {
    for (Word i = 1; i <= StringLength(text); ++i) WriteFileChar(file, text.chars[i]);
}

void WriteFileLineEnd(TextFile& file) {
    WriteFileChar(file, 13);
    WriteFileChar(file, 10);
}

// Writes what is buffered, then MS-DOS function 3Eh.
void CloseFile(TextFile& file) {
    if (file.mode == FileClosed) {
        Fail(IoFileNotOpen);
        return;
    }
    if (file.mode == FileWriting && PendingStatus == 0) FlushBuffer(file);
    DosRegisters r = RegistersWithAx(0x3E00);
    r.bx = static_cast<uint16_t>(file.handle);
    FileCall(r);
    file.handle = -1;
    file.mode = FileClosed;
    file.buffered = 0;
}

// MS-DOS function 41h.
void EraseFile(TextFile& file) {
    char name[80];
    NameOf(file, name);
    DosRegisters r = RegistersWithAx(0x4100);
    r.dx = Address(name);
    FileCall(r);
}
