// The main sequence: each phase once, in order. A phase either returns or
// prints its own message and ends the program.
#include "launch.h"
#include "launcher.h"
#include "screen.h"
#include "setup.h"

void RunLauncher() {
    StartPlatform();
    CheckProcessor();
    CheckDemoFiles();
    ShowCalendarNotices();
    PrepareSetup();
    ReadUltrasoundDefaults();
    RunQuestionLoop();
    RunDemo();
}
