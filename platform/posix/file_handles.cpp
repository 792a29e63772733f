// The raw file operations on POSIX descriptors, with system error numbers
// turned into the status numbers the callers know.
#include "file_handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "posix_platform.h"

// Opens an existing file for reading, found by name regardless of letter case.
static Word OpenForReading(const ShortString& name, int16_t& handle) {
    char wanted[256];
    char found[256];
    CopyToCString(name, wanted);
    if (!FindFileName(wanted, found)) return IoFileNotFound;
    // Non-blocking so that a FIFO of that name cannot hang the check.
    int fd = open(found, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return StatusForErrno(errno);
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return IoAccessDenied;
    }
    handle = static_cast<int16_t>(fd);
    return 0;
}

// Creates the file, or empties it, for writing.
static Word CreateForWriting(const ShortString& name, int16_t& handle) {
    char path[256];
    CopyToCString(name, path);
    // Never through a symbolic link planted under the name: that would write
    // into some other file. Such a link counts as a create that failed. The
    // open never waits (a FIFO of that name with no reader would block it
    // for good), and anything but a regular file is refused as a create
    // that failed; the truncation touches only regular files then.
    int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return StatusForErrno(errno);
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return IoAccessDenied;
    }
    if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        Word status = StatusForErrno(errno);
        close(fd);
        return status;
    }
    handle = static_cast<int16_t>(fd);
    return 0;
}

Word OpenFileHandle(const ShortString& name, Byte mode, int16_t& handle) {
    return mode == FileWriting ? CreateForWriting(name, handle) : OpenForReading(name, handle);
}

bool WriteAll(int fd, const void* bytes, size_t length) {
    const char* at = static_cast<const char*>(bytes);
    while (length > 0) {
        ssize_t n = write(fd, at, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = 0;
            return false;
        }
        at += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// A write of nothing counts as a full disk.
Word WriteFileHandle(int16_t handle, const Byte* bytes, Word count) {
    if (WriteAll(handle, bytes, count)) return 0;
    return errno != 0 ? StatusForErrno(errno) : IoDiskWriteError;
}

// An interrupted close has closed the descriptor all the same.
Word CloseFileHandle(int16_t handle) {
    if (close(handle) != 0 && errno != EINTR) return StatusForErrno(errno);
    return 0;
}

Word EraseFileName(const ShortString& name) {
    char path[256];
    CopyToCString(name, path);
    return unlink(path) != 0 ? StatusForErrno(errno) : 0;
}
