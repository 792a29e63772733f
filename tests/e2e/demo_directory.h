// Demo directories, the fake player's log and end-to-end scenarios as data,
// on top of TerminalSession (terminal_session.h).
//
// Demo directory
//   DemoDirectory demo(launcherPath, playerPath);  // fresh temporary directory, removed at the end
//   The twelve demo files: "QUENDRAL.EXE" (a copy of launcherPath),
//   "QUENDRAL.00H" (a copy of playerPath) and "QUENDRAL.01H" to "QUENDRAL.0AH"
//   (small placeholders). demo.Remove(name), demo.Write(name, bytes),
//   demo.Read(name), demo.Exists(name), demo.Names() (sorted), demo.Path(),
//   demo.PlayerLog() (the path tests give the fake player as FAKE_PLAYER_LOG),
//   demo.PlayerRuns() (that log parsed), demo.LaunchLauncher() (a Launch
//   that starts "./QUENDRAL.EXE" there with FAKE_PLAYER_LOG set).
//
// Fake player log (written by fake_player.cpp, one record per run):
//   run <n>
//   args <count>
//   arg <length> <bytes>          one per argument, argv[0] first
//   cwd <length> <bytes>
//   response <length> <bytes>     the file named after the "@", or "response none"
//   terminal <stdin is a tty> <ICANON> <ECHO>     each 0 or 1
//   env <NAME> <length> <bytes>   or "env <NAME> unset", for FAKE_PLAYER_REPORT_ENV
//   end
// Every field ends with a line feed; lengths make the bytes exact.
//
// Scenarios
//   Scenario s;  s.name = "esc on the first question";
//   s.keys = "<Esc>";  s.exitCode = 0;
//   s.screen = {"Thanks for looking at our setup screen ;)"};
//   s.files = {{"QUENDRAL.BAK", std::nullopt}};   // must not exist
//   RunScenario(s, launcherPath, playerPath);
// RunScenario makes a demo directory (less s.omitFiles), starts the launcher
// in an s.rows x s.columns window with s.environment, waits for s.waitFor
// (or for the output to settle), types s.keys, waits for the end, and checks
// the exit code, the terminal given back, the final screen's text (each row
// with trailing blanks dropped, trailing empty rows dropped; a diff is
// printed on failure), s.stderrText, and each file in s.files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "terminal_session.h"

namespace e2e {

// A time zone (a POSIX TZ value) in which the local time now and for the
// next hours is a plain day, with no calendar notice due: the launcher then
// goes straight to the setup screen whatever the real date and hour. Tests
// of the notices fake the clock and set a zone of their own.
std::string PlainDayZone();

struct FakePlayerRun {
    int run = 0;
    std::vector<std::string> arguments;  // argv[0] first
    std::string directory;
    std::optional<std::string> response;  // nullopt: no response file could be read
    bool stdinTerminal = false;
    bool canonical = false;
    bool echo = false;
    EnvironmentChanges environment;  // the reported variables; nullopt when unset
};

// The runs in a fake player log; an empty list when the log is absent, and `error` set when it does not parse.
std::vector<FakePlayerRun> ParseFakePlayerLog(const std::string& bytes, std::string* error);

class DemoDirectory {
public:
    DemoDirectory(const std::string& launcherPath, const std::string& playerPath);
    ~DemoDirectory();
    DemoDirectory(const DemoDirectory&) = delete;
    DemoDirectory& operator=(const DemoDirectory&) = delete;

    const std::string& Path() const { return path_; }
    std::string PlayerLog() const { return path_ + ".player-log"; }
    std::vector<FakePlayerRun> PlayerRuns() const;
    Launch LaunchLauncher() const;

    void Remove(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    std::string path_;
};

// A file expected in the demo directory after the run: its exact bytes, or nullopt for "absent".
struct FileExpectation {
    std::string name;
    std::optional<std::string> bytes;
};

struct Scenario {
    std::string name;
    EnvironmentChanges environment;
    int rows = 25;
    int columns = 80;
    std::vector<std::string> omitFiles;
    std::string waitFor;  // text to wait for before the keys; empty: output quiet for 200 ms
    std::string keys;     // key notation (keys.h)
    int exitCode = 0;
    std::vector<std::string> screen;        // the final screen's rows; empty: not checked
    std::optional<std::string> stderrText;  // standard error (on a pipe when set)
    std::vector<FileExpectation> files;
    int playerRuns = -1;  // how many times the player ran; -1: not checked
};

// Runs one scenario and reports every mismatch as a test failure.
void RunScenario(const Scenario& scenario, const std::string& launcherPath, const std::string& playerPath);

// Line by line, the expected and the actual rows with the differing ones marked; empty when equal.
std::string RowDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

// The final screen's rows as RunScenario compares them.
std::vector<std::string> ScreenRows(const TerminalSession& term);

}  // namespace e2e
