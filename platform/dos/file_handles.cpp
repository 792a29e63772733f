// The raw file operations on MS-DOS handles. DOS error codes become the
// status numbers the callers know; a critical error (the handler of
// interrupt 24h answers "fail") becomes 150 plus its device error.
#include "file_handles.h"

#include "dos_platform.h"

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

// One file call of MS-DOS: 0 when it succeeded, else the status of its failure.
static Word FileCall(DosRegisters& r) {
    CriticalErrorSeen = 0;
    CallDos(r);
    Word status = r.carry ? StatusForDosError(static_cast<Word>(r.ax)) : 0;
    CriticalErrorSeen = 0;
    return status;
}

// MS-DOS function 3Dh, read only, or 3Ch, a normal file; the handle comes back in AX.
Word OpenFileHandle(const ShortString& name, Byte mode, int16_t& handle) {
    char path[80];
    CopyToCString(name, path, 79);
    DosRegisters r = RegistersWithAx(mode == FileWriting ? 0x3C00 : 0x3D00);
    r.dx = NearAddress(path);
    Word status = FileCall(r);
    if (status == 0) handle = static_cast<int16_t>(r.ax);
    return status;
}

// MS-DOS function 40h; fewer bytes written than asked means the disk is full.
Word WriteFileHandle(int16_t handle, const Byte* bytes, Word count) {
    DosRegisters r = RegistersWithAx(0x4000);
    r.bx = static_cast<uint16_t>(handle);
    r.cx = count;
    r.dx = NearAddress(bytes);
    Word status = FileCall(r);
    if (status == 0 && static_cast<Word>(r.ax) < count) return IoDiskWriteError;
    return status;
}

// MS-DOS function 3Eh.
Word CloseFileHandle(int16_t handle) {
    DosRegisters r = RegistersWithAx(0x3E00);
    r.bx = static_cast<uint16_t>(handle);
    return FileCall(r);
}

// MS-DOS function 41h.
Word EraseFileName(const ShortString& name) {
    char path[80];
    CopyToCString(name, path, 79);
    DosRegisters r = RegistersWithAx(0x4100);
    r.dx = NearAddress(path);
    return FileCall(r);
}
