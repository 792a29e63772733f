// Text files for every platform: a 128-byte output buffer per TextFile and
// one pending status, kept from the first failure until IoResultCode reads
// it; while it is pending, writes do nothing. The bytes reach the disk
// through the raw operations of file_handles.h. Freestanding: no library calls.
#include "file_handles.h"

static Word PendingStatus;

// Keeps the first failure's status until it is read; 0 (success) changes nothing.
static void Fail(Word status) {
    if (PendingStatus == 0) PendingStatus = status;
}

Word IoResultCode() {
    Word status = PendingStatus;
    PendingStatus = 0;
    return status;
}

void BindFile(TextFile& file, const ShortString& name) {
    StoreString(file.name, name, 79);
    file.handle = -1;
    file.mode = FileClosed;
    file.buffered = 0;
}

// Opens the file for reading (FileReading) or creates it empty for writing (FileWriting).
static void OpenFile(TextFile& file, Byte mode) {
    int16_t handle = -1;
    Word status = OpenFileHandle(file.name, mode, handle);
    if (status != 0) {
        Fail(status);
        return;
    }
    file.handle = handle;
    file.mode = mode;
    file.buffered = 0;
}

void OpenFileForReading(TextFile& file) { OpenFile(file, FileReading); }

void CreateFile(TextFile& file) { OpenFile(file, FileWriting); }

// Writes the buffer out and empties it.
static void FlushBuffer(TextFile& file) {
    if (file.buffered > 0) Fail(WriteFileHandle(file.handle, file.buffer, file.buffered));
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

void WriteFileText(TextFile& file, const char* text) {
    ShortString s;
    SetString(s, text);
    WriteFileText(file, s);
}

void WriteFileLineEnd(TextFile& file) {
    WriteFileChar(file, 13);
    WriteFileChar(file, 10);
}

// Writes what is buffered unless a failure is pending, then closes.
void CloseFile(TextFile& file) {
    if (file.mode == FileClosed) {
        Fail(IoFileNotOpen);
        return;
    }
    if (file.mode == FileWriting && PendingStatus == 0) FlushBuffer(file);
    Fail(CloseFileHandle(file.handle));
    file.handle = -1;
    file.mode = FileClosed;
    file.buffered = 0;
}

void EraseFile(TextFile& file) { Fail(EraseFileName(file.name)); }
