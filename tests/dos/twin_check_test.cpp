// The twin check: one key script, two platforms. The MS-DOS launcher in
// DOSBox and the same system sources on the scripted platform must show the
// same screen at every key read (all 2,000 cells, character and attribute,
// and the cursor's position and shape), hand the player the same command
// tails and response files, and end with the same exit code.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "dos_box.h"
#include "launcher.h"
#include "screen_picture.h"
#include "test_support.h"
#include "text_screen.h"

namespace {
using namespace dos;

struct Twin {
    const char* name;
    Clock clock;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<uint16_t> keys;
    std::string missingFile = "";        // a demo file left out
    std::string blockingDirectory = "";  // a directory made in the demo directory
};

void PrintTo(const Twin& twin, std::ostream* out) { *out << twin.name; }

// What the scripted run gives, in the DOS run's terms.
struct ScriptedOutcome {
    std::vector<Snapshot> snapshots;
    std::vector<PlayerRun> runs;
    int exitCode = -1;
    bool ranDry = false;
    Snapshot finalScreen;
};

Snapshot ScriptedSnapshot() {
    Snapshot s;
    for (size_t i = 0; i < s.cells.size(); ++i) s.cells[i] = ScreenCells[i];
    s.mode = 3;
    s.column = CursorColumn;
    s.row = CursorRow;
    ScriptCursorShape(s.cursorStart, s.cursorEnd);
    return s;
}

int DayOfWeek(const Clock& c) {
    using namespace std::chrono;
    year_month_day date{year{c.year}, month{static_cast<unsigned>(c.month)}, day{static_cast<unsigned>(c.day)}};
    return static_cast<int>(weekday{sys_days{date}}.c_encoding());
}

bool SameScreen(const Snapshot& a, const Snapshot& b) {
    return a.cells == b.cells && a.column == b.column && a.row == b.row && a.cursorStart == b.cursorStart &&
           a.cursorEnd == b.cursorEnd;
}

class TwinCheck : public ScriptedTest, public ::testing::WithParamInterface<Twin> {
protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        if (std::system("command -v dosbox >/dev/null 2>&1") != 0) GTEST_SKIP() << "dosbox is not installed";
        std::string why;
        ASSERT_TRUE(DosBoxAvailable(&why)) << why;
    }

    // The launcher on the scripted platform, from a screen cleared as DOS
    // leaves it, in a demo directory like drive C:.
    ScriptedOutcome RunScripted(const Twin& twin) {
        for (const char* name :
             {"QUENDRAL.EXE", "QUENDRAL.00H", "QUENDRAL.01H", "QUENDRAL.02H", "QUENDRAL.03H", "QUENDRAL.04H",
              "QUENDRAL.05H", "QUENDRAL.06H", "QUENDRAL.07H", "QUENDRAL.08H", "QUENDRAL.09H", "QUENDRAL.0AH"})
            if (name != twin.missingFile) WriteFile(name, "");
        if (!twin.blockingDirectory.empty()) std::filesystem::create_directory(twin.blockingDirectory);
        ClearCells(0x07);
        const Clock& c = twin.clock;
        ScriptDate(static_cast<Word>(c.year), static_cast<Word>(c.month), static_cast<Word>(c.day),
                   static_cast<Word>(DayOfWeek(c)));
        ScriptTime(static_cast<Word>(c.hour), static_cast<Word>(c.minute), static_cast<Word>(c.second), 0);
        for (const auto& [name, value] : twin.environment) ScriptEnvironment(name, value);
        // A Ctrl-Break ends a script. On DOS it is pressed while the launcher
        // waits for that key; here it is pressed at the same read.
        size_t breakRead = 0;
        for (size_t i = 0; i < twin.keys.size(); ++i) {
            uint16_t key = twin.keys[i];
            EXPECT_EQ(breakRead, 0u) << "keys after the Ctrl-Break";
            if (key == DosCtrlBreak)
                breakRead = i + 1;
            else if ((key & 0xFF) != 0)
                ScriptKeys(std::string(1, static_cast<char>(key & 0xFF)));
            else
                ScriptExtendedKey(static_cast<Byte>(key >> 8));
        }
        ScriptedOutcome outcome;
        ScriptOnKeyRead([&outcome, breakRead] {
            outcome.snapshots.push_back(ScriptedSnapshot());
            if (outcome.snapshots.size() == breakRead) ScriptCtrlBreak();
        });
        ScriptOnRun([&outcome](const ScriptedRun& run) {
            PlayerRun player;
            player.tail = run.tail;
            if (FileExists("QUENDRAL.BAK")) player.response = ReadFile("QUENDRAL.BAK");
            outcome.runs.push_back(player);
        });
        try {
            outcome.exitCode = RunToEnd(RunLauncher);
        } catch (const ScriptExhausted&) {
            outcome.ranDry = true;
        }
        outcome.finalScreen = ScriptedSnapshot();
        return outcome;
    }
};

// The same key script on both platforms gives the same screens, the same
// player runs and the same exit code.
TEST_P(TwinCheck, SameScreensFilesAndExitCode) {
    const Twin& twin = GetParam();
    ScriptedOutcome scripted = RunScripted(twin);
    ASSERT_FALSE(scripted.ranDry) << "the script ends before the scripted launcher does";

    DosMachine machine;
    if (!twin.missingFile.empty()) machine.Remove(twin.missingFile);
    if (!twin.blockingDirectory.empty()) machine.MakeDirectory(twin.blockingDirectory);
    DosSetup setup;
    setup.keys = twin.keys;
    setup.environment = twin.environment;
    setup.clock = twin.clock;
    DosOutcome dos = machine.Run(setup);
    std::printf("DOSBox run: %.2f s, %zu key reads\n", dos.seconds, dos.snapshots.size());
    ASSERT_TRUE(dos.finished) << "DOSBox did not end in time\n" << dos.log;
    EXPECT_EQ(dos.dryReads, 0);

    EXPECT_EQ(dos.snapshots.size(), scripted.snapshots.size()) << "key reads";
    size_t common = std::min(dos.snapshots.size(), scripted.snapshots.size());
    for (size_t i = 0; i < common; ++i) {
        if (!dos.snapshots[i]) {
            ADD_FAILURE() << "no DOS screen at key read " << i + 1;
            continue;
        }
        EXPECT_EQ(dos.snapshots[i]->mode, 3) << "video mode at key read " << i + 1;
        if (!SameScreen(*dos.snapshots[i], scripted.snapshots[i])) {
            ADD_FAILURE() << "screens differ at key read " << i + 1 << " of " << common
                          << " (expected: scripted platform, actual: DOS)\n"
                          << PictureDifference(SnapshotPicture(scripted.snapshots[i]),
                                               SnapshotPicture(*dos.snapshots[i]));
            break;  // the later screens follow from this one
        }
    }
    if (dos.finalScreen && !SameScreen(*dos.finalScreen, scripted.finalScreen))
        ADD_FAILURE() << "the screens left at the end differ (expected: scripted platform, actual: DOS)\n"
                      << PictureDifference(SnapshotPicture(scripted.finalScreen), SnapshotPicture(*dos.finalScreen));

    ASSERT_EQ(dos.runs.size(), scripted.runs.size()) << "player runs";
    for (size_t i = 0; i < dos.runs.size(); ++i) {
        EXPECT_EQ(dos.runs[i].tail, scripted.runs[i].tail) << "command tail of run " << i + 1;
        EXPECT_EQ(dos.runs[i].response, scripted.runs[i].response) << "response file of run " << i + 1;
    }
    EXPECT_EQ(dos.exitText, std::to_string(scripted.exitCode)) << "exit code";
}

// Every question of each card group, forward and back: highlights moved up
// and down (also against the ends of the lists), PG UP from every question
// back to the first, PG UP refused on the first, answers changed on the way
// back, then the start. Then the other roads: the notices with typing at the
// prompt, leaving, Ctrl-Break, the start-up messages and the skipped ending.
const Twin Twins[] = {
    {"GravisUltrasound",
     Clock{},
     {{"ULTRASND", "2B0,7,7,15,15"}},
     Join({{DosPageUp, DosUp, DosEnter},                   // 1: PG UP and up refused
           {DosDown, DosEnter},                            // 2
           {DosUp, DosEnter},                              // 3
           {DosDown, DosPageUp},                           // 7 back to 3
           {DosDown, DosPageUp},                           // 3 back to 2, its answer kept
           {DosPageUp},                                    // 2 back to 1
           {DosEnter, DosEnter, DosDown, DosEnter},        // 1, 2, 3 again
           {DosDown, DosDown, DosUp, DosUp, DosEnter}})},  // 7: start
    {"Soundblaster",
     Clock{},
     {},
     Join({{DosDown, DosDown, DosEnter},  // 1: Mono Soundblaster 16 ASP
           {DosDown, DosEnter},           // 2
           {DosDown, DosDown, DosEnter},  // 3
           {DosUp, DosEnter},             // 4
           Repeat(DosDown, 6),
           {DosEnter},                                               // 5: down past the end
           {DosPageUp, DosPageUp, DosPageUp, DosPageUp, DosPageUp},  // 7 back to 1
           {DosUp, DosEnter},                                        // 1: Stereo Soundblaster 16 ASP
           {DosEnter, DosEnter, DosEnter, DosEnter},                 // 2 to 5
           {DosEnter}})},                                            // 7: start
    {"NoSound",
     Clock{},
     {},
     Join({Repeat(DosDown, 8),
           {DosEnter},  // 1: down past the end to No sound
           {DosEnter},  // 2
           Repeat(DosDown, 4),
           {DosEnter},                                          // 6: down past the end
           {DosPageUp, DosPageUp, DosPageUp},                   // 7 back to 1
           {DosEnter, DosUp, DosEnter, DosEnter, DosEnter}})},  // 1, 2, 6, 7: start
    {"SundayNoticeAndExitToDos",
     Clock{2026, 3, 1, 9, 30, 0},
     {},
     Join({{DosChar('o'), DosChar('k'), DosBackspace, DosEnter},  // the prompt
           {DosEnter, DosEnter, DosEnter, DosDown, DosEnter}})},  // Exit to DOS!!
    {"ChristmasAndEsc", Clock{2026, 12, 24, 20, 0, 0}, {}, {DosEnter, DosDown, DosEnter, DosEscape}},
    {"CtrlBreakInAChoiceBox", Clock{}, {}, {DosEnter, DosDown, DosCtrlBreak}},
    {"CtrlBreakAtThePrompt", Clock{2026, 1, 1, 8, 0, 0}, {}, {DosChar('y'), DosCtrlBreak}},
    {"MissingDemoFile", Clock{}, {}, {}, "QUENDRAL.0AH"},
    {"DirectoryNotWritable", Clock{}, {}, {}, "", "QUENDRAL.BAK"},
    {"KeySkipsTheEnding", Clock{}, {}, {DosEnter, DosEnter, DosEnter, DosEnter, DosChar('x')}},
};

INSTANTIATE_TEST_SUITE_P(KeyScripts, TwinCheck, ::testing::ValuesIn(Twins),
                         [](const ::testing::TestParamInfo<Twin>& info) { return std::string(info.param.name); });

}  // namespace
