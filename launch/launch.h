// The launch: the response file for each run of the player, the two runs
// and the clean-up.
#pragma once

#include "platform.h"

// The response file, written before each run of the player.
extern TextFile ResponseFile;

// Set before the setup screen on Sunday mornings: the ending plays another tune.
extern bool SundayEnding;

enum DemoRun : Byte { MainPartRun, EndingRun };

// Writes "QUENDRAL.BAK" for the run and closes it; on any failure reports
// it and ends the program.
void WriteResponseFile(DemoRun run);
[[noreturn]] void ReportCreateError();

// Runs the player for the main part and the ending, cleans up and ends.
[[noreturn]] void RunDemo();
