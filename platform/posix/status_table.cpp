// System error numbers as the status numbers of the file operations.
#include <cerrno>

#include "posix_platform.h"

namespace {
struct StatusEntry {
    int error;
    Word status;
};

// StatusForErrno searches this table from the top, and the first entry whose error matches gives
// the status.
const StatusEntry StatusTable[] = {
    {ENOENT, IoFileNotFound},       {ENOTDIR, IoPathNotFound},      {ENAMETOOLONG, IoPathNotFound},
    {EMFILE, IoTooManyOpenFiles},   {ENFILE, IoTooManyOpenFiles},   {EACCES, IoAccessDenied},
    {EPERM, IoAccessDenied},        {EISDIR, IoAccessDenied},       {ELOOP, IoAccessDenied},
    {ETXTBSY, IoAccessDenied},      {EEXIST, IoAccessDenied},       {EBADF, IoFileNotOpen},
    {ENOSPC, IoDiskWriteError},     {EDQUOT, IoDiskWriteError},     {EFBIG, IoDiskWriteError},
    {EROFS, IoDeviceErrorBase + 0}, {ENXIO, IoDeviceErrorBase + 2}, {ENODEV, IoDeviceErrorBase + 2},
    {EIO, IoDeviceErrorBase + 12},
};
}  // namespace

Word StatusForErrno(int error) {
    for (const StatusEntry& entry : StatusTable)
        if (entry.error == error) return entry.status;
    // Any error not in the table, 0 included, gets the same status as EIO.
    return IoDeviceErrorBase + 12;  // general failure
}
