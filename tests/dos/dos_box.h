// Runs the MS-DOS launcher, or any DOS program, in a headless DOSBox and
// reads back what happened.
//
// Each DosMachine is a fresh temporary directory with three drives:
//   C:  the demo directory: QUENDRAL.EXE (the DOS launcher), QUENDRAL.00H
//       (the stand-in player) and small placeholders QUENDRAL.01H to 0AH;
//   D:  the DOS test programs (KEYS.COM, RUNNER.COM, CLOCK.COM, CURSOR.COM,
//       PLAYER.COM, SCREEN.COM, VECTORS.COM);
//   E:  the stand-in player's orders PLAYER.TXT, and what the programs
//       write: the key script KEYS.BIN, the screen at each
//       key read (Snnnn.SCR), DRY.TXT, EXIT.TXT, the player's RUNn.* files,
//       FINAL.SCR, and the interrupt vector table before and after the
//       program (BEFORE.VEC, AFTER.VEC).
// Run() writes a DOSBox configuration whose autoexec sets the clock and the
// environment, loads the key script, clears the screen and starts the
// program through RUNNER.COM from C:\, saves the screen it left, then waits
// for DOSBox to end, within a timeout.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dos {

// Key words as the BIOS returns them in AX: scan code high, character low.
const uint16_t DosEnter = 0x1C0D;
const uint16_t DosEscape = 0x011B;
const uint16_t DosUp = 0x4800;
const uint16_t DosDown = 0x5000;
const uint16_t DosPageUp = 0x4900;
// Not keys: a Ctrl-Break (read as 0000h), the directory QUENDRAL.BAK
// made in the current directory before the next key is served, and a
// Ctrl-Break pressed at the next read or peek, before the next word is served.
const uint16_t DosCtrlBreak = 0xFFFF;
const uint16_t MakeResponseDirectory = 0xFFFE;
const uint16_t DosCtrlBreakAtNextRequest = 0xFFFD;
const uint16_t DosCtrlC = 0x2E03;
const uint16_t DosBackspace = 0x0E08;
// A plain character key.
inline uint16_t DosChar(char c) { return static_cast<uint8_t>(c); }

// Key scripts from pieces.
std::vector<uint16_t> Repeat(uint16_t key, int times);
std::vector<uint16_t> Join(std::initializer_list<std::vector<uint16_t>> parts);

// The screen at one moment: the 4,000 bytes of B800:0000, the video mode,
// the cursor's position and its shape (start and end scan lines).
struct Snapshot {
    std::array<uint8_t, 4000> cells{};
    uint8_t mode = 0;
    uint8_t column = 0, row = 0;
    uint8_t cursorStart = 0, cursorEnd = 0;
};

// A clock setting: date and time of day.
struct Clock {
    int year = 2026, month = 3, day = 4;  // a Wednesday: no notice
    int hour = 12, minute = 0, second = 0;
};

struct DosSetup {
    std::vector<uint16_t> keys;  // nothing: no key script is loaded
    std::vector<std::pair<std::string, std::string>> environment;
    Clock clock;
    // The program the runner starts from C:\, and its command tail.
    std::string program = "QUENDRAL.EXE";
    std::string tail;  // at most 126 characters with the program's name
    // Started by the shell itself instead of through the runner (its exit
    // code is then not recorded).
    bool fromShell = false;
    int timeoutSeconds = 30;
    // What the stand-in player does after run n, character n-1 (see
    // programs/stand_in_player.cpp): B Ctrl-Break, C Ctrl-C key and mode
    // 13h, R stay resident, F stay resident with nearly all memory.
    std::string playerActions;
    // The cursor's shape (start and end scan lines) set before the program.
    std::optional<std::pair<int, int>> cursorShape;
    // More than 0: the runner leaves only this many KB free to the program.
    int freeKilobytes = 0;
};

// One run of the stand-in player.
struct PlayerRun {
    std::string tail;
    std::optional<std::string> response;  // nullopt: no response file to copy
    std::optional<Snapshot> screen;
    long freeBytes = -1;  // largest free block of conventional memory
};

struct DosOutcome {
    bool finished = false;  // DOSBox ended before the timeout
    double seconds = 0;
    std::string exitText;  // EXIT.TXT as the runner wrote it; empty if absent
    std::optional<int> exitCode;
    // The screen at each key read, in order; nullopt where the key-script
    // program could not write it (DOS was busy).
    std::vector<std::optional<Snapshot>> snapshots;
    int dryReads = 0;  // reads after the key script had run dry
    std::vector<PlayerRun> runs;
    std::optional<Snapshot> finalScreen;  // the screen the program left
    // The 256 interrupt vectors (segment high, offset low) just before and
    // just after the program; empty where they could not be saved.
    std::vector<uint32_t> vectorsBefore, vectorsAfter;
    std::string log;  // DOSBox's own output, for failure messages
};

class DosMachine {
public:
    DosMachine();  // C: with the twelve demo files; E: empty
    ~DosMachine();
    DosMachine(const DosMachine&) = delete;
    DosMachine& operator=(const DosMachine&) = delete;

    // Files of C: (the demo directory).
    void Remove(const std::string& name) const;
    void MakeDirectory(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;
    bool Exists(const std::string& name) const;
    std::vector<std::string> Names() const;  // sorted

    DosOutcome Run(const DosSetup& setup) const;

private:
    std::string root_;
};

// True when the DOS launcher, its linker map, the test programs and dosbox
// are all there.
bool DosBoxAvailable(std::string* why);

// The bytes of the DOS launcher as built.
std::string LauncherImage();

// Where the global symbol `name` of the DOS launcher lies in its image (its
// address in the linker map less the load offset 100h); nullopt when the map
// does not name it.
std::optional<size_t> LauncherImageOffset(const std::string& name);

// The value of the symbol `name` that the DOS launcher's linker map
// assigns (a line "<address> <name> = ..."); nullopt when it does not.
std::optional<size_t> LauncherSymbolValue(const std::string& name);

// A snapshot as a picture (screen_picture.h) with the mode and cursor under it.
std::string SnapshotPicture(const Snapshot& snapshot);

// The characters of one screen row, trailing blanks dropped.
std::string SnapshotRow(const Snapshot& snapshot, int row);

}  // namespace dos
