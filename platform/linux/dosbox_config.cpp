// The DOSBox configuration text and the filled-in runner image.
#include "dosbox_config.h"

#include <string.h>

#include <algorithm>

namespace {

// The block the runner keeps for the program's name and tail.
const char RunnerMarker[] = "QRUNBLK1";
const size_t MarkerLength = 8;
const size_t NameSize = 80;
const size_t MaxTail = 126;

}  // namespace

// A copy of the runner image with the name (ASCIIZ) and tail (length, bytes, CR) set.
std::vector<unsigned char> FilledRunner(const std::string& programName, const std::string& tail) {
    std::vector<unsigned char> image(DosRunnerImage, DosRunnerImage + DosRunnerImageSize);
    if (programName.empty() || programName.size() >= NameSize || tail.size() > MaxTail) return {};
    if (memchr(programName.data(), 0, programName.size()) != nullptr) return {};
    auto found = std::search(image.begin(), image.end(), RunnerMarker, RunnerMarker + MarkerLength);
    if (found == image.end() || image.end() - found < static_cast<long>(MarkerLength + NameSize + 2 + MaxTail))
        return {};
    unsigned char* name = &*found + MarkerLength;
    memcpy(name, programName.data(), programName.size());
    unsigned char* command = name + NameSize;
    command[0] = static_cast<unsigned char>(tail.size());
    memcpy(command + 1, tail.data(), tail.size());
    command[1 + tail.size()] = 13;
    return image;
}

// Printable ASCII, and none of the characters the DOS shell acts on.
bool PlainDosText(const std::string& text) {
    for (char c : text)
        if (c < 32 || c > 126 || strchr("%<>|\"", c) != nullptr) return false;
    return true;
}

// Sound sections, then the autoexec that mounts, starts the runner and leaves.
std::string DosboxConfiguration(const std::string& soundSections, const std::string& directory,
                                const std::string& ultrasound) {
    std::string text = "# One run of a DOS program, written by QUENDRAL.EXE and removed after it.\n";
    text += soundSections;
    text += "[autoexec]\n@echo off\n";
    text += "mount c " + directory + "/c > nul\n";
    text += "mount d " + directory + "/d > nul\n";
    text += "c:\ncd \\\n";
    if (!ultrasound.empty()) text += "set ULTRASND=" + ultrasound + "\n";
    text += "d:\\RUN.COM\nexit\n";
    return text;
}
