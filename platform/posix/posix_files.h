// Helpers of the POSIX file layer shared by the terminal and scripted platforms.
#pragma once

#include "platform.h"

// The status number a caller expects for a system error number.
Word StatusForErrno(int error);

// Finds `wanted` in the current directory: the exact name when it exists,
// else the single entry equal to it ignoring ASCII letter case. Writes the
// name to use (NUL-terminated, at most 255 bytes) and returns true when found.
bool FindFileName(const char* wanted, char* found);
