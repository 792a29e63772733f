// Text files on POSIX descriptors, with a 128-byte output buffer and a
// pending status that stops further writes until IoResultCode reads it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "posix_files.h"

static Word PendingStatus;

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

void OpenFileForReading(TextFile& file) {
    char wanted[256];
    char found[256];
    CopyToCString(file.name, wanted);
    if (!FindFileName(wanted, found)) {
        Fail(IoFileNotFound);
        return;
    }
    // Non-blocking so that a FIFO of that name cannot hang the check.
    int fd = open(found, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        Fail(StatusForErrno(errno));
        return;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        Fail(IoAccessDenied);
        return;
    }
    file.handle = static_cast<int16_t>(fd);
    file.mode = FileReading;
    file.buffered = 0;
}

void CreateFile(TextFile& file) {
    char name[256];
    CopyToCString(file.name, name);
    // Never through a symbolic link planted under the name: that would write
    // into some other file. Such a link counts as a create that failed. The
    // open never waits (a FIFO of that name with no reader would block it
    // for good), and anything but a regular file is refused as a create
    // that failed; the truncation touches only regular files then.
    int fd = open(name, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        Fail(StatusForErrno(errno));
        return;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        Fail(IoAccessDenied);
        return;
    }
    if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        Fail(StatusForErrno(errno));
        close(fd);
        return;
    }
    file.handle = static_cast<int16_t>(fd);
    file.mode = FileWriting;
    file.buffered = 0;
}

// Writes the buffer out; a short write is retried, a failed one sets the status.
static void FlushBuffer(TextFile& file) {
    Word done = 0;
    while (done < file.buffered) {
        ssize_t n = write(file.handle, file.buffer + done, file.buffered - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail(n < 0 ? StatusForErrno(errno) : IoDiskWriteError);
            break;
        }
        done = static_cast<Word>(done + n);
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

void CloseFile(TextFile& file) {
    if (file.mode == FileClosed) {
        Fail(IoFileNotOpen);
        return;
    }
    if (file.mode == FileWriting && PendingStatus == 0) FlushBuffer(file);
    if (close(file.handle) != 0 && errno != EINTR) Fail(StatusForErrno(errno));
    file.handle = -1;
    file.mode = FileClosed;
    file.buffered = 0;
}

void EraseFile(TextFile& file) {
    char name[256];
    CopyToCString(file.name, name);
    if (unlink(name) != 0) Fail(StatusForErrno(errno));
}
