// The response file.
#include "launch.h"

TextFile ResponseFile;
bool SundayEnding;

void WriteResponseFile(DemoRun) {}

void ReportCreateError() {
    ConsoleWriteLine("Error while creating QUENDRAL.BAK");
    EndProgram(0);
}
