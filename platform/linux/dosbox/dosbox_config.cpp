// The DOSBox configuration text and the filled-in runner image.
#include "dosbox_config.h"

#include <string.h>

#include "text_buffer.h"

namespace {

// The block the runner keeps for the program's name and tail.
const char RunnerMarker[] = "QRUNBLK1";
const size_t MarkerLength = 8;
const size_t NameSize = 80;
const size_t MaxTail = 126;

}  // namespace

// A copy of the runner image with the name (ASCIIZ) and tail (length, bytes, CR) set.
size_t FilledRunner(const char* programName, const char* tail, unsigned char* image, size_t size) {
    size_t nameLength = strlen(programName), tailLength = strlen(tail);
    if (nameLength == 0 || nameLength >= NameSize || tailLength > MaxTail || size < DosRunnerImageSize) return 0;
    const void* found = memmem(DosRunnerImage, DosRunnerImageSize, RunnerMarker, MarkerLength);
    if (found == nullptr) return 0;
    size_t offset = static_cast<size_t>(static_cast<const unsigned char*>(found) - DosRunnerImage);
    if (DosRunnerImageSize - offset < MarkerLength + NameSize + 2 + MaxTail) return 0;
    memcpy(image, DosRunnerImage, DosRunnerImageSize);
    unsigned char* name = image + offset + MarkerLength;
    memcpy(name, programName, nameLength);
    unsigned char* command = name + NameSize;
    command[0] = static_cast<unsigned char>(tailLength);
    memcpy(command + 1, tail, tailLength);
    command[1 + tailLength] = 13;
    return DosRunnerImageSize;
}

// Printable ASCII, and none of the characters the DOS shell acts on.
bool PlainDosText(const char* text) {
    for (; *text != 0; ++text)
        if (*text < 32 || *text > 126 || strchr("%<>|\"", *text) != nullptr) return false;
    return true;
}

// Sound sections, then the autoexec that mounts, starts the runner and leaves.
bool DosboxConfiguration(const char* soundSections, const char* directory, const char* ultrasound, char* text,
                         size_t size) {
    TextBuffer out(text, size);
    out.Add("# One run of a DOS program, written by QUENDRAL.EXE and removed after it.\n");
    out.Add(soundSections);
    out.Add("[autoexec]\n@echo off\n");
    out.Add("mount c ").Add(directory).Add("/c > nul\n");
    out.Add("mount d ").Add(directory).Add("/d > nul\n");
    out.Add("c:\ncd \\\n");
    if (ultrasound[0] != 0) out.Add("set ULTRASND=").Add(ultrasound).Add("\n");
    out.Add("d:\\RUN.COM\nexit\n");
    return !out.Cut();
}
