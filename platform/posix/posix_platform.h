// Helpers of the POSIX layer shared by the terminal and scripted platforms.
#pragma once

#include <stddef.h>

#include "platform.h"

// The status number a caller expects for a system error number.
Word StatusForErrno(int error);

// Finds `wanted` in the current directory: the exact name when it exists,
// else the single entry equal to it ignoring ASCII letter case. Writes the
// name to use (NUL-terminated, at most 255 bytes) and returns true when found.
bool FindFileName(const char* wanted, char* found);

// Writes all the bytes, retrying short and interrupted writes; false when
// the output failed, with errno set (0 for a write that took nothing).
bool WriteAll(int fd, const void* bytes, size_t length);
