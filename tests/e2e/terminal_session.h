// End-to-end test harness: a real program in a pseudo-terminal, its output
// read back through libvterm as a screen of cells. Demo directories, the
// fake player's log and scenarios as data are in demo_directory.h; key
// notation in keys.h.
//
// Starting
//   Launch launch;                      // what to run and how
//   launch.program = "./QUENDRAL.EXE";  // no slash: searched along PATH
//   launch.directory = demo.Path();     // working directory
//   launch.environment["ULTRASND"] = "240,1,1,5,5";  // set ...
//   launch.environment["TERM"] = std::nullopt;        // ... or unset
//   TerminalSession term;
//   ASSERT_TRUE(term.Start(launch));
// The program gets a session of its own whose controlling terminal is the
// pseudo-terminal, and runs as the foreground job of that session under a
// small stand-in shell (so Ctrl-Z really stops it and its process group is
// not orphaned). Standard input, output and error are the terminal unless
// `stdoutToPipe` / `stderrToPipe` ask for pipes. Every signal is at its
// default. The environment is the test's own with the changes applied over
// DefaultEnvironment(): TERM=xterm, LC_ALL=C.UTF-8, and LINES, COLUMNS,
// ESCDELAY, NO_COLOR, ULTRASND unset, plus sanitizer options that keep
// reports off the screen (they are collected and fail the test instead).
//
// Keys
//   term.Send("abc");                        // raw bytes
//   term.Press(Key::Down);                   // one named key, CSI form
//   term.Press(Key::Up, KeyForm::Ss3);       // ESC O A
//   ASSERT_TRUE(term.Type("<Down><Down><Enter>"));  // notation, see keys.h
// Type() sends one key at a time and waits for the output to settle after
// each; after a lone ESC it first waits out the program's escape delay.
//
// Waiting (each fails the test with the screen printed, and returns false,
// when its time runs out; use ASSERT_TRUE on the result)
//   term.WaitQuiet(quietMs, timeoutMs)   no output for quietMs
//   term.WaitFor("text", timeoutMs)      the text on some row
//   term.WaitUntil(predicate, "what", timeoutMs)
//   term.WaitExit(timeoutMs)             the program has ended
// Timeouts are multiplied by TimeoutScale() (larger in sanitizer builds).
//
// The screen
//   term.At(column, row)        one Cell: character, PC colours, flags
//   term.RowText(row)           the row as UTF-8, trailing blanks dropped
//   term.ScreenText()           every row, trailing empty rows dropped
//   term.Picture(col, row)      80x25 ScreenPicture from that origin
//   term.FieldPicture()         the same for the centred 80x25 field
//   term.Cursor(), term.CursorVisible(), term.AltScreen()
//   term.Dump()                 screen, cursor and modes, for messages
// Colours: libvterm's palette indices (ANSI order) become PC colours (bits 0
// and 2 swapped); bold with a foreground of 0-7 counts as bright (+8) unless
// SetBoldIsBright(false). The PC's palette as the launcher sends it to
// terminals with more colours reads back as PC colours too: the 256-colour
// entries nearest the VGA colours, and the VGA colours as RGB values (black
// as #010101); any other colour sets `otherColour`. Cell.attribute is what
// the eye sees: reverse video swaps foreground and background. The RGB
// values are those of xterm's default palette (colours 0-15 #000000,
// #CD0000, ..., the 6x6x6 cube and the grey ramp) or the RGB value sent.
//
// Window size: term.Resize(rows, columns) (the program gets SIGWINCH).
//
// After the end
//   term.Exit()                 code or signal, CPU time, peak memory
//   term.CheckTerminalRestored()  termios as before the start, the
//                               alternate screen left, the cursor visible
//   term.StandardOutput(), term.StandardError()  (with the pipes)
//
// Measuring
//   term.BytesReceived(), term.MarkOutput(), term.BytesSince(mark),
//   term.LastByteTime(), term.CpuTimeSoFar(), term.PeakMemoryKiB()
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keys.h"

struct VTerm;
struct VTermScreen;

namespace e2e {

using Clock = std::chrono::steady_clock;

// Environment changes: a value sets the variable, nullopt unsets it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// What to run, where, and in how large a window.
struct Launch {
    std::string program;
    std::vector<std::string> arguments;  // argv[1] onwards; argv[0] is `program`
    std::string directory;               // empty: the test's own
    EnvironmentChanges environment;      // applied over DefaultEnvironment()
    int rows = 25;
    int columns = 80;
    bool stdoutToPipe = false;
    bool stderrToPipe = false;
};

// The changes every launch starts from.
EnvironmentChanges DefaultEnvironment();

// Factor applied to every timeout (3 in sanitizer builds, else 1; E2E_TIMEOUT_SCALE overrides).
int TimeoutScale();

// One cell as the terminal shows it.
struct Cell {
    char32_t character = U' ';  // a blank for an empty cell
    uint8_t foreground = 7;     // PC colour 0-15, bold brightening applied
    uint8_t background = 0;     // PC colour 0-15
    bool defaultForeground = true;
    bool defaultBackground = true;
    bool otherColour = false;  // a colour that is none of the PC's 16 (see below)
    // The colours as an xterm with its default palette shows them, 0xRRGGBB
    // (bold brightening applied as for `foreground`; not swapped by reverse).
    uint32_t foregroundRgb = 0xE5E5E5;
    uint32_t backgroundRgb = 0x000000;
    // The colours as the program set them: a palette index 0-255 or an RGB
    // value 0xRRGGBB (the number a direct-colour terminal's setaf takes);
    // -1 the default colour.
    int foregroundCode = -1;
    int backgroundCode = -1;
    bool bold = false;
    bool reverse = false;
    bool underline = false;
    bool blink = false;
    uint8_t attribute = 0x07;  // background << 4 | foreground, swapped when reverse
};

// How the program ended, and what it used.
struct ExitStatus {
    bool exited = false;  // normal exit, `code` valid
    int code = -1;
    bool signaled = false;  // killed by `signal`
    int signal = 0;
    double cpuSeconds = 0;   // user + system, its waited-for children included
    long peakMemoryKiB = 0;  // largest resident set of it or a waited-for child
};

struct CursorPosition {
    int column;
    int row;
};

// A point in the output stream, for counting what came after it.
struct OutputMark {
    uint64_t bytes;
    Clock::time_point time;
};

class TerminalSession {
public:
    TerminalSession();
    ~TerminalSession();  // a program still running is killed with its process group
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Starts the program; false (and a test failure) when it cannot be started.
    bool Start(const Launch& launch);

    // ---- Input ----
    void Send(std::string_view bytes);
    void Press(Key key, KeyForm form = KeyForm::Csi);
    // Keys in notation (keys.h), one at a time, waiting for quiet after each.
    bool Type(std::string_view notation, KeyForm form = KeyForm::Csi, int quietMs = 40);

    // ---- Waiting ----
    bool WaitQuiet(int quietMs = 100, int timeoutMs = 5000);
    bool WaitFor(std::string_view text, int timeoutMs = 5000);
    bool WaitUntil(const std::function<bool(const TerminalSession&)>& condition, std::string_view what,
                   int timeoutMs = 5000);
    bool WaitExit(int timeoutMs = 10000);
    // Reads output for `ms` milliseconds whatever happens.
    void Pause(int ms);

    // ---- The screen ----
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    Cell At(int column, int row) const;
    std::string RowText(int row) const;
    std::string ScreenText() const;
    bool Contains(std::string_view text) const;
    std::optional<CursorPosition> Find(std::string_view text) const;
    std::string Picture(int column, int row, int columns = 80, int rows = 25) const;
    CursorPosition FieldOrigin() const;  // top left of an 80x25 field centred in the window
    std::string FieldPicture() const;
    CursorPosition Cursor() const;
    bool CursorVisible() const { return cursorVisible_; }
    bool AltScreen() const { return altScreen_; }
    std::string Dump() const;
    void SetBoldIsBright(bool on) { boldIsBright_ = on; }

    // ---- Window ----
    void Resize(int rows, int columns);

    // ---- The program ----
    bool Running() const { return started_ && !ended_; }
    bool Stopped() const { return stopped_; }  // by Ctrl-Z or SIGSTOP
    void Continue();                           // SIGCONT to its process group
    void Signal(int signal);                   // to the program alone
    pid_t Pid() const { return pid_; }
    const ExitStatus& Exit() const { return exit_; }
    // Termios as before the start, alternate screen left, cursor visible; a failure names each difference.
    bool CheckTerminalRestored() const;
    std::string TerminalModeDifference() const;  // empty when the modes are as before
    const std::string& StandardOutput() const { return stdout_; }
    const std::string& StandardError() const { return stderr_; }
    std::string SanitizerReports() const;

    // ---- Measuring ----
    uint64_t BytesReceived() const { return bytesReceived_; }
    OutputMark MarkOutput() const { return {bytesReceived_, Clock::now()}; }
    uint64_t BytesSince(const OutputMark& mark) const { return bytesReceived_ - mark.bytes; }
    Clock::time_point LastByteTime() const { return lastByte_; }
    const std::string& RawOutput() const { return raw_; }  // every byte the program wrote to the terminal
    double CpuTimeSoFar() const;                           // of the running program, from /proc
    long PeakMemoryKiB() const;                            // of the running program, from /proc

private:
    void PumpOnce(int timeoutMs);
    void Feed(const char* bytes, size_t count);
    void FlushInput();
    void ReadStatusRecords();
    void Drain();
    void KillAll();
    static int OnTermProp(int prop, void* value, void* user);
    static void OnOutput(const char* bytes, size_t count, void* user);

    int rows_ = 25;
    int columns_ = 80;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool cursorVisible_ = true;
    bool altScreen_ = false;
    bool boldIsBright_ = true;

    int master_ = -1;
    int slave_ = -1;
    int status_ = -1;  // records from the stand-in shell
    int stdoutPipe_ = -1;
    int stderrPipe_ = -1;
    pid_t shell_ = -1;
    pid_t pid_ = -1;
    bool started_ = false;
    bool ended_ = false;
    bool stopped_ = false;
    ExitStatus exit_;
    termios modesBefore_{};
    std::string pendingInput_;
    std::string heldControl_;  // an unfinished control sequence not yet given to the emulator
    std::string stdout_;
    std::string stderr_;
    std::string raw_;
    std::string sanitizerDirectory_;

    uint64_t bytesReceived_ = 0;
    Clock::time_point lastByte_{};
    Clock::time_point lastActivity_{};
};

}  // namespace e2e
