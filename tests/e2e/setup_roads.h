// Roads through the setup screen to the launch, and what the launch tests
// read back afterwards: the screen as it stood when the program left the
// alternate screen, and the keys left unread in the terminal.
//
//   ASSERT_TRUE(TakeRoad(term, UltrasoundRoad()));   // every title waited for, its keys typed
//   RowsBeforeLeavingAltScreen(term)                 // the last alternate screen's rows
//   std::string tty = TerminalPath(term.Pid());      // while the program runs
//   UnreadInput(tty)                                 // after the end: what the shell would read
//   term.WaitUntil(PlayerWaitsForAKey(demo, 2), "the ending waiting for a key")
//   ASSERT_TRUE(StartAndReachRun(term, demo, 2));   // started and taken there along the Ultrasound road
//   ASSERT_TRUE(StartAndRunToTheEnd(term, demo, {{"FAKE_PLAYER_EXIT_1", "3"}}));   // the same road, to the end
#pragma once

#include <string>
#include <vector>

#include "demo_directory.h"
#include "terminal_session.h"

namespace e2e {

// One question on the way: its title, and the keys that answer it.
struct Question {
    std::string title;
    std::string keys;
};
using Road = std::vector<Question>;

extern const char* const SoundCardTitle;
extern const char* const ClosingLine;

// Gravis Ultrasound with the proposed IRQ and port ("IRQ #11", "220 hex" without ULTRASND).
Road UltrasoundRoad();
// Stereo Soundblaster 16 ASP with the proposed IRQ, port, sample rate and DMA channel.
Road StereoSoundblaster16Road();
// No sound with the proposed IRQ and serial port.
Road NoSoundRoad();
// Mono Soundblaster Pro, "IRQ #7", "220 hex", "22000", DMA "1".
Road MonoSoundblasterProRoad();

// Waits for each title and types its keys; false (with a test failure) when a title does not come.
bool TakeRoad(TerminalSession& term, const Road& road);

// The rows (trailing blanks and empty rows dropped) the terminal showed just
// before the program last left the alternate screen, replayed from its raw
// output; empty when it never left it.
std::vector<std::string> RowsBeforeLeavingAltScreen(const TerminalSession& term);

// The terminal device of a running process's standard input.
std::string TerminalPath(pid_t pid);
// What is waiting to be read on the terminal, as the next program would read
// it; the terminal's modes are put back afterwards. Starts with "error: " when
// the terminal cannot be looked at.
std::string UnreadInput(const std::string& terminalPath);

// True once the fake player's log holds `runs` whole records.
std::function<bool(const TerminalSession&)> PlayerRan(const DemoDirectory& demo, size_t runs);
// True once the fake player's log holds `runs` whole records and the player
// has switched the terminal out of its normal modes to wait for a key.
std::function<bool(const TerminalSession&)> PlayerWaitsForAKey(const DemoDirectory& demo, size_t runs);

// Starts the launcher in `demo`, with `more` in its environment, and takes it
// along the Gravis Ultrasound road until the fake player waits for a key in
// run `run` (1 main part, 2 ending); false (with a test failure) when a step fails.
bool StartAndReachRun(TerminalSession& term, const DemoDirectory& demo, int run, const EnvironmentChanges& more = {});
// Starts the launcher in `demo`, with `more` in its environment, takes it
// along the Gravis Ultrasound road and waits for it to end; false (with a
// test failure) when a step fails.
bool StartAndRunToTheEnd(TerminalSession& term, const DemoDirectory& demo, const EnvironmentChanges& more = {});

}  // namespace e2e
