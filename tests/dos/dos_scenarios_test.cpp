// The MS-DOS launcher end to end in a headless DOSBox: the whole road for
// each card group, leaving the setup, a missing demo file, the calendar
// notices, Ctrl-Break and Ctrl-C, the key that skips the ending, what a
// player leaves behind (keys, a graphics mode, itself resident), a response
// file that cannot be created, too little memory at start, and the memory
// left to the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "demo_files.h"
#include "dos_box.h"

namespace {
using namespace dos;

// Every road accepts what each question proposes.
const std::vector<uint16_t> UltrasoundRoad = {DosEnter, DosEnter, DosEnter, DosEnter};
const std::vector<uint16_t> Sb16Road = {DosDown, DosEnter, DosEnter, DosEnter, DosEnter, DosEnter, DosEnter};
const std::vector<uint16_t> NoSoundRoad = Join({Repeat(DosDown, 7), {DosEnter, DosEnter, DosEnter, DosEnter}});

// The keys the launcher is expected to read: all but the script's actions.
size_t KeyReads(const std::vector<uint16_t>& keys) {
    size_t reads = 0;
    for (uint16_t key : keys) reads += key != MakeResponseDirectory && key != DosCtrlBreakAtNextRequest;
    return reads;
}

class DosScenario : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (std::system("command -v dosbox >/dev/null 2>&1") != 0) GTEST_SKIP() << "dosbox is not installed";
        ASSERT_TRUE(DosBoxAvailable(&why)) << why;
    }

    // Runs and checks what every run must show: DOSBox ended in time, the
    // launcher read exactly the scripted keys, each with its screen, in text mode 3.
    DosOutcome Run(const DosMachine& machine, const DosSetup& setup) {
        DosOutcome outcome = machine.Run(setup);
        std::printf("DOSBox run: %.2f s\n", outcome.seconds);
        EXPECT_TRUE(outcome.finished) << "DOSBox did not end within " << setup.timeoutSeconds << " s\n" << outcome.log;
        EXPECT_EQ(outcome.dryReads, 0) << "the launcher read more keys than the script holds";
        EXPECT_EQ(outcome.snapshots.size(), KeyReads(setup.keys)) << "keys read";
        for (size_t i = 0; i < outcome.snapshots.size(); ++i) {
            EXPECT_TRUE(outcome.snapshots[i].has_value()) << "no screen at key read " << i + 1;
            if (outcome.snapshots[i]) {
                EXPECT_EQ(outcome.snapshots[i]->mode, 3) << "video mode at key read " << i + 1;
            }
        }
        return outcome;
    }

    // The rows of the final screen, as text.
    static std::string FinalRow(const DosOutcome& outcome, int row) {
        return outcome.finalScreen ? SnapshotRow(*outcome.finalScreen, row) : "(no final screen)";
    }
};

struct Road {
    const char* name;
    std::vector<uint16_t> keys;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string main, ending;  // the expected response files
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class WholeRoad : public DosScenario, public ::testing::WithParamInterface<Road> {};

// The setup for one card group, both runs of the player with "@QUENDRAL.BAK"
// and both response files byte for byte, the banner during the ending, and
// nothing left behind.
TEST_P(WholeRoad, BothRunsWithTheirResponseFiles) {
    const Road& road = GetParam();
    DosMachine machine;
    DosSetup setup;
    setup.keys = road.keys;
    setup.environment = road.environment;
    DosOutcome outcome = Run(machine, setup);

    EXPECT_EQ(outcome.exitText, "0");
    ASSERT_EQ(outcome.runs.size(), 2u);
    for (const PlayerRun& run : outcome.runs) EXPECT_EQ(run.tail, "@QUENDRAL.BAK");
    EXPECT_EQ(outcome.runs[0].response, road.main);
    EXPECT_EQ(outcome.runs[1].response, road.ending);
    ASSERT_TRUE(outcome.runs[1].screen.has_value());
    EXPECT_EQ(SnapshotRow(*outcome.runs[1].screen, 0), "-PELTRANOX v85-");
    EXPECT_FALSE(machine.Exists("QUENDRAL.BAK"));
    ASSERT_TRUE(outcome.finalScreen.has_value());
    for (int row = 0; row < 25; ++row) EXPECT_EQ(FinalRow(outcome, row), "") << "row " << row << " after the end";
    EXPECT_EQ(outcome.finalScreen->cursorStart, 6);
    EXPECT_EQ(outcome.finalScreen->cursorEnd, 7);
}

INSTANTIATE_TEST_SUITE_P(
    CardGroups, WholeRoad,
    ::testing::Values(
        Road{"GravisUltrasound",
             UltrasoundRoad,
             {{"ULTRASND", "240,3,3,5,7"}},
             Replaced(Replaced(ExpectedFile("ultrasound-main.bak"), "$220", "$240"), "IRQ:11", "IRQ:5"),
             Replaced(Replaced(ExpectedFile("ultrasound-ending.bak"), "$220", "$240"), "IRQ:11", "IRQ:5")},
        Road{
            "Soundblaster", Sb16Road, {}, ExpectedFile("sb16-stereo-main.bak"), ExpectedFile("sb16-stereo-ending.bak")},
        Road{"NoSound", NoSoundRoad, {}, ExpectedFile("no-sound-main.bak"), ExpectedFile("no-sound-ending.bak")}),
    [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

struct Leaving {
    const char* name;
    std::vector<uint16_t> keys;
};

void PrintTo(const Leaving& leaving, std::ostream* out) { *out << leaving.name; }

class LeavingSetup : public DosScenario, public ::testing::WithParamInterface<Leaving> {};

// ESC, or "Exit to DOS!!", ends with the closing line on the top line of a
// clear screen, exit code 0, no response file and no player run.
TEST_P(LeavingSetup, ClosingLineAndNoPlayer) {
    DosMachine machine;
    DosSetup setup;
    setup.keys = GetParam().keys;
    DosOutcome outcome = Run(machine, setup);
    EXPECT_EQ(outcome.exitText, "0");
    EXPECT_TRUE(outcome.runs.empty());
    EXPECT_FALSE(machine.Exists("QUENDRAL.BAK"));
    EXPECT_EQ(FinalRow(outcome, 0), "Thanks for looking at our setup screen ;)");
    for (int row = 1; row < 25; ++row) EXPECT_EQ(FinalRow(outcome, row), "") << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingSetup,
                         ::testing::Values(Leaving{"EscOnTheFirstQuestion", {DosEscape}},
                                           Leaving{"EscOnTheThirdQuestion", {DosEnter, DosDown, DosEnter, DosEscape}},
                                           Leaving{"ExitToDos", {DosEnter, DosEnter, DosEnter, DosDown, DosEnter}}),
                         [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

// A missing demo file is named before anything else happens; no key is read.
TEST_F(DosScenario, MissingDemoFile) {
    DosMachine machine;
    machine.Remove("QUENDRAL.05H");
    DosSetup setup;
    setup.keys = {};
    DosOutcome outcome = Run(machine, setup);
    EXPECT_EQ(outcome.exitText, "0");
    EXPECT_TRUE(outcome.runs.empty());
    EXPECT_EQ(FinalRow(outcome, 0), "Cannot find the file QUENDRAL.05H, which is necessary to run this demo.");
    EXPECT_EQ(FinalRow(outcome, 1), "");
    EXPECT_FALSE(machine.Exists("QUENDRAL.BAK"));
}

// Christmas Day: the greeting, then the prompt waits with the cursor after it.
TEST_F(DosScenario, ChristmasNotice) {
    DosMachine machine;
    DosSetup setup;
    setup.clock = {2026, 12, 25, 10, 0, 0};  // a Friday
    setup.keys = {DosEnter, DosEscape};
    DosOutcome outcome = Run(machine, setup);
    EXPECT_EQ(outcome.exitText, "0");
    ASSERT_FALSE(outcome.snapshots.empty());
    ASSERT_TRUE(outcome.snapshots[0].has_value());
    const Snapshot& prompt = *outcome.snapshots[0];
    EXPECT_EQ(SnapshotRow(prompt, 0), "Merry Christmas..");
    EXPECT_EQ(SnapshotRow(prompt, 1), "Confirm by pressing ENTER:");
    EXPECT_EQ(prompt.column, 27);
    EXPECT_EQ(prompt.row, 1);
    EXPECT_EQ(SnapshotRow(prompt, 2), "");
}

// Sunday at 09:30: the three lines of the notice and the prompt, then the
// whole road with the ending naming the Sunday tune.
TEST_F(DosScenario, SundayMorningEnding) {
    DosMachine machine;
    DosSetup setup;
    setup.clock = {2026, 3, 1, 9, 30, 0};
    // Mono Soundblaster Pro, IRQ #7, 220 hex, 22000, DMA 1.
    setup.keys = Join({{DosEnter},
                       Repeat(DosDown, 4),
                       {DosEnter},
                       Repeat(DosDown, 3),
                       {DosEnter, DosEnter, DosDown, DosEnter, DosEnter, DosEnter}});
    DosOutcome outcome = Run(machine, setup);
    EXPECT_EQ(outcome.exitText, "0");
    ASSERT_TRUE(!outcome.snapshots.empty() && outcome.snapshots[0].has_value());
    const Snapshot& prompt = *outcome.snapshots[0];
    EXPECT_EQ(SnapshotRow(prompt, 0), "NOTE: The ending music has been temporarily changed.");
    EXPECT_EQ(SnapshotRow(prompt, 1), "It's Sunday morning, and we thought the usual ending tune would feel a bit");
    EXPECT_EQ(SnapshotRow(prompt, 2), "unsuitable.");
    EXPECT_EQ(SnapshotRow(prompt, 3), "Confirm by pressing ENTER:");
    ASSERT_EQ(outcome.runs.size(), 2u);
    EXPECT_EQ(outcome.runs[0].response, ExpectedFile("sbpro-mono-sunday-main.bak"));
    EXPECT_EQ(outcome.runs[1].response, ExpectedFile("sbpro-mono-sunday-ending.bak"));
}

struct Break {
    const char* name;
    Clock clock;
    std::vector<uint16_t> keys;
    size_t runs;  // player runs before the Ctrl-Break
};

void PrintTo(const Break& place, std::ostream* out) { *out << place.name; }

class CtrlBreak : public DosScenario, public ::testing::WithParamInterface<Break> {};

// Ctrl-Break (or a typed Ctrl-C) while a key is awaited, or between the two
// runs: "^C" and exit code 255, no response file left, and the DOS prompt
// gets the cursor back in the shape it had before the launcher started
// (set here to one that neither the launcher nor the BIOS would choose).
TEST_P(CtrlBreak, EndsWith255AndTheCursorAsFound) {
    const Break& place = GetParam();
    DosMachine machine;
    DosSetup setup;
    setup.clock = place.clock;
    setup.keys = place.keys;
    setup.cursorShape = {2, 5};
    DosOutcome outcome = Run(machine, setup);
    EXPECT_EQ(outcome.exitText, "255");
    EXPECT_EQ(outcome.runs.size(), place.runs);
    EXPECT_FALSE(machine.Exists("QUENDRAL.BAK"));
    bool caret = false;
    for (int row = 0; row < 25; ++row) caret = caret || FinalRow(outcome, row).find("^C") != std::string::npos;
    EXPECT_TRUE(caret) << "no ^C on the final screen";
    ASSERT_TRUE(outcome.finalScreen.has_value());
    EXPECT_EQ(outcome.finalScreen->mode, 3);
    EXPECT_EQ(outcome.finalScreen->cursorStart, 2);
    EXPECT_EQ(outcome.finalScreen->cursorEnd, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Places, CtrlBreak,
    ::testing::Values(Break{"InAChoiceBox", Clock{}, {DosEnter, DosDown, DosCtrlBreak}, 0},
                      Break{"CtrlCInAChoiceBox", Clock{}, {DosEnter, DosDown, DosCtrlC}, 0},
                      Break{"AtThePrompt", Clock{2026, 3, 1, 9, 30, 0}, {DosChar('a'), DosCtrlBreak}, 0},
                      Break{"BetweenTheRuns", Clock{}, Join({UltrasoundRoad, {DosCtrlBreakAtNextRequest}}), 1}),
    [](const ::testing::TestParamInfo<Break>& info) { return std::string(info.param.name); });

struct Leftover {
    const char* name;
    std::string playerActions;  // per run, see DosSetup
    size_t runs;
    std::string firstRow;  // of the screen left at the end
};

void PrintTo(const Leftover& leftover, std::ostream* out) { *out << leftover.name; }

class PlayerLeftover : public DosScenario, public ::testing::WithParamInterface<Leftover> {};

// Whatever the player leaves behind, the launcher ends in order: no hang,
// exit code 0, no response file, the screen in 80x25 text mode 3 with a
// visible cursor. Keys it left are drained without acting (its Ctrl-Break
// key 0000h, a Ctrl-C) and skip the ending; a player that stays resident
// gets its second run all the same, or, where no memory is left for the
// launcher to go on, one line says so.
TEST_P(PlayerLeftover, EndsInOrder) {
    const Leftover& leftover = GetParam();
    DosMachine machine;
    DosSetup setup;
    setup.keys = UltrasoundRoad;
    setup.playerActions = leftover.playerActions;
    setup.timeoutSeconds = 20;
    DosOutcome outcome = Run(machine, setup);
    EXPECT_EQ(outcome.exitText, "0");
    ASSERT_EQ(outcome.runs.size(), leftover.runs);
    EXPECT_EQ(outcome.runs[0].response, ExpectedFile("ultrasound-main.bak"));
    if (leftover.runs == 2) {
        EXPECT_EQ(outcome.runs[1].response, ExpectedFile("ultrasound-ending.bak"));
        ASSERT_TRUE(outcome.runs[1].screen.has_value());
        EXPECT_EQ(SnapshotRow(*outcome.runs[1].screen, 0), "-PELTRANOX v85-");
    }
    EXPECT_FALSE(machine.Exists("QUENDRAL.BAK"));
    ASSERT_TRUE(outcome.finalScreen.has_value());
    EXPECT_EQ(outcome.finalScreen->mode, 3);
    EXPECT_EQ(FinalRow(outcome, 0), leftover.firstRow);
    for (int row = 1; row < 25; ++row) EXPECT_EQ(FinalRow(outcome, row), "") << "row " << row;
    EXPECT_EQ(outcome.finalScreen->cursorStart, 6);
    EXPECT_EQ(outcome.finalScreen->cursorEnd, 7);
}

INSTANTIATE_TEST_SUITE_P(Players, PlayerLeftover,
                         ::testing::Values(Leftover{"CtrlBreakInTheFirstRun", "B", 1, ""},
                                           Leftover{"CtrlBreakInTheSecondRun", "-B", 2, ""},
                                           Leftover{"CtrlCKeyAndGraphicsMode", "C", 1, ""},
                                           Leftover{"StaysResident", "R", 2, ""},
                                           Leftover{"StaysResidentWithNearlyAllMemory", "F", 1,
                                                    "The player stayed resident: no memory is left to go on."}),
                         [](const ::testing::TestParamInfo<Leftover>& info) { return std::string(info.param.name); });

// Started with too little memory for its data and stack, the launcher says
// how much it needs, in one line, and ends; given that much (and a little
// for the copy of the environment MS-DOS makes), it starts.
TEST_F(DosScenario, TooLittleMemoryIsSaid) {
    std::optional<size_t> end = LauncherSymbolValue("__end");
    ASSERT_TRUE(end.has_value()) << "no __end in the linker map";
    size_t needed = (*end + 1023) / 1024;
    {
        DosMachine machine;
        DosSetup setup;
        setup.freeKilobytes = 32;
        DosOutcome outcome = Run(machine, setup);
        EXPECT_EQ(outcome.exitText, "0");
        EXPECT_TRUE(outcome.runs.empty());
        EXPECT_EQ(FinalRow(outcome, 0), "Not enough memory: this program needs " + std::to_string(needed) + " KB.");
        EXPECT_EQ(FinalRow(outcome, 1), "");
    }
    {
        DosMachine machine;
        DosSetup setup;
        setup.freeKilobytes = static_cast<int>(needed) + 1;
        setup.keys = {DosEscape};
        DosOutcome outcome = Run(machine, setup);
        EXPECT_EQ(outcome.exitText, "0");
        EXPECT_EQ(FinalRow(outcome, 0), "Thanks for looking at our setup screen ;)");
    }
}

// A key waiting when the first run ends skips the ending; it is drained,
// and the response file is erased all the same.
TEST_F(DosScenario, KeySkipsTheEnding) {
    DosMachine machine;
    DosSetup setup;
    setup.keys = Join({UltrasoundRoad, {DosChar('x')}});
    DosOutcome outcome = Run(machine, setup);
    EXPECT_EQ(outcome.exitText, "0");
    ASSERT_EQ(outcome.runs.size(), 1u);
    EXPECT_EQ(outcome.runs[0].response, ExpectedFile("ultrasound-main.bak"));
    EXPECT_FALSE(machine.Exists("QUENDRAL.BAK"));
    EXPECT_EQ(FinalRow(outcome, 0), "");
}

// A directory in the way of the response file: found by the write test when
// it is there from the start, or by the create before the first run when it
// appears later.
TEST_F(DosScenario, ResponseFileBlockedFromTheStart) {
    DosMachine machine;
    machine.MakeDirectory("QUENDRAL.BAK");
    DosSetup setup;
    DosOutcome outcome = Run(machine, setup);
    EXPECT_EQ(outcome.exitText, "0");
    EXPECT_TRUE(outcome.runs.empty());
    EXPECT_EQ(FinalRow(outcome, 0), "This demo needs to create a temporary short file called QUENDRAL.BAK, so the");
    EXPECT_EQ(FinalRow(outcome, 1), "device you run the demo from must be writable for you, and must have a little");
    EXPECT_EQ(FinalRow(outcome, 2), "free space.");
}

TEST_F(DosScenario, ResponseFileBlockedBeforeTheFirstRun) {
    DosMachine machine;
    DosSetup setup;
    setup.keys = {DosEnter, DosEnter, DosEnter, MakeResponseDirectory, DosEnter};
    DosOutcome outcome = Run(machine, setup);
    EXPECT_EQ(outcome.exitText, "0");
    EXPECT_TRUE(outcome.runs.empty());
    EXPECT_EQ(FinalRow(outcome, 0), "Error while creating QUENDRAL.BAK");
    EXPECT_EQ(FinalRow(outcome, 1), "");
}

// The largest free block the player finds with the launcher waiting for it,
// beside the same player started straight from the shell and through the
// runner alone; the difference to the latter is what the launcher keeps.
TEST_F(DosScenario, MemoryLeftToThePlayer) {
    long fromShell, fromRunner, underLauncher;
    {
        DosMachine machine;
        DosSetup setup;
        setup.keys = UltrasoundRoad;  // loaded, not read: the same memory below the player
        setup.program = "D:\\PLAYER.COM";
        setup.fromShell = true;
        DosOutcome outcome = machine.Run(setup);
        ASSERT_EQ(outcome.runs.size(), 1u) << outcome.log;
        fromShell = outcome.runs[0].freeBytes;
    }
    {
        DosMachine machine;
        DosSetup setup;
        setup.keys = UltrasoundRoad;
        setup.program = "QUENDRAL.00H";
        DosOutcome outcome = machine.Run(setup);
        ASSERT_EQ(outcome.runs.size(), 1u) << outcome.log;
        fromRunner = outcome.runs[0].freeBytes;
    }
    {
        DosMachine machine;
        DosSetup setup;
        setup.keys = UltrasoundRoad;
        DosOutcome outcome = Run(machine, setup);
        ASSERT_EQ(outcome.runs.size(), 2u);
        // The data packed for the second run differ by a few bytes (buffers
        // hold other text), and the block is cut at a paragraph boundary: one
        // paragraph more is rounding, anything beyond it growth. The figure is
        // that of the run that left less.
        long first = outcome.runs[0].freeBytes, second = outcome.runs[1].freeBytes;
        EXPECT_LE(first - second, 16) << "the launcher's memory grew between the runs";
        underLauncher = std::min(first, second);
    }
    long resident = fromRunner - underLauncher;
    std::printf(
        "largest free block seen by the player:\n"
        "  started from the shell:           %ld bytes\n"
        "  started by the runner:            %ld bytes\n"
        "  started by the launcher (runner): %ld bytes\n"
        "launcher resident while the player runs: %ld bytes (%ld KB)\n",
        fromShell, fromRunner, underLauncher, resident, (resident + 1023) / 1024);
    RecordProperty("LauncherResidentBytes", std::to_string(resident));
    EXPECT_GT(resident, 0);
    // What the launcher may keep: 32 KB, its environment block included.
    EXPECT_LE(resident, 32 * 1024);
}

}  // namespace
