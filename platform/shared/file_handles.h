// The raw file operations each platform supplies to the text files of
// text_files.cpp, which keep the buffer and the pending status. Each returns
// 0 when it succeeded, else the status number of its failure (see
// IoResultCode); names are those bound to a TextFile, at most 79 characters.
#pragma once

#include "platform.h"

// Opens the file `name` for reading (`mode` FileReading), or creates it, or
// empties an existing one, for writing (FileWriting); the handle goes to `handle`.
Word OpenFileHandle(const ShortString& name, Byte mode, int16_t& handle);
// Writes all `count` bytes in order; writing fewer is a failure.
Word WriteFileHandle(int16_t handle, const Byte* bytes, Word count);
// Closes the handle.
Word CloseFileHandle(int16_t handle);
// Deletes the file `name`.
Word EraseFileName(const ShortString& name);
