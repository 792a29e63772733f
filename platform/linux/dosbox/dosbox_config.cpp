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

// A comment, then the sound sections.
bool DosboxConfiguration(const char* soundSections, bool kept, char* text, size_t size) {
    TextBuffer out(text, size);
    out.Add("# One run of a DOS program, written by QUENDRAL.EXE and ");
    out.Add(kept ? "kept after it (QUENDRAL_DOSBOX_KEEP).\n" : "removed after it.\n");
    out.Add(soundSections);
    return !out.Cut();
}

// "mount X DIRECTORY/x > nul" for the drive's subdirectory of the private directory.
bool MountCommand(char drive, const char* directory, char* text, size_t size) {
    const char letter[2] = {drive, 0};
    TextBuffer out(text, size);
    out.Add("mount ").Add(letter).Add(" ").Add(directory).Add("/").Add(letter).Add(" > nul");
    return !out.Cut();
}
