// The launcher's screen output against its own cell buffer: on each
// terminal type, every screen of a whole setup road (each box, each move of
// the highlight, each backdrop shown alone), read back through the terminal
// emulator, equals the cells the launcher held when it waited, the cursor's
// place included. The launcher under test is the real one with a log of its
// cell buffer at every push (cell_log.cpp).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cp437.h"
#include "demo_directory.h"
#include "e2e_common.h"
#include "file_bytes.h"
#include "picture_cells.h"
#include "screen_picture.h"
#include "setup_roads.h"

using namespace e2e;

namespace {

const size_t RecordSize = 80 * 25 * 2 + 2;

struct Logged {
    std::string picture;
    CursorPosition cursor;
    size_t count;  // records in the log
};

// The last record of the log as a picture, as the terminal type shows it.
Logged LastRecord(const std::string& log, bool monochrome) {
    Logged last{"", {-1, -1}, 0};
    std::string bytes = ReadFileBytes(log);
    last.count = bytes.size() / RecordSize;
    if (last.count == 0) return last;
    const unsigned char* record = reinterpret_cast<const unsigned char*>(bytes.data()) + (last.count - 1) * RecordSize;
    PictureCells cells(80 * 25);
    for (int i = 0; i < 80 * 25; ++i)
        cells[i] = PictureCell{static_cast<char32_t>(Cp437ToUnicode[record[i * 2]]),
                               static_cast<uint8_t>(record[i * 2 + 1] & 0x7F)};
    if (monochrome) MakeMonochrome(cells);
    last.picture = RenderPicture(cells);
    last.cursor = CursorPosition{record[80 * 25 * 2], record[80 * 25 * 2 + 1]};
    return last;
}

// The keys of a notation one by one: "<Down><Enter>" as "<Down>", "<Enter>".
std::vector<std::string> EachKey(const std::string& keys) {
    std::vector<std::string> each;
    for (size_t start = 0; start < keys.size();) {
        size_t end = keys[start] == '<' ? keys.find('>', start) + 1 : start + 1;
        each.push_back(keys.substr(start, end - start));
        start = end;
    }
    return each;
}

struct Kind {
    const char* term;
    bool boldIsBright;  // 8 colours or none: bright text comes as bold
    bool monochrome;
};

class CellBuffer : public testing::TestWithParam<Kind> {};

TEST_P(CellBuffer, EveryScreenOfASetupRoadEqualsTheCellsAtItsWait) {
    const Kind& kind = GetParam();
    DemoDirectory demo(CELL_LOG_LAUNCHER_PATH, Player);
    char logName[] = "/tmp/quendral-cell-log-XXXXXX";
    int file = mkstemp(logName);
    ASSERT_GE(file, 0);
    close(file);
    const std::string log = logName;
    Launch launch = demo.LaunchLauncher();
    launch.environment["TERM"] = kind.term;
    launch.environment["CELL_LOG"] = log;
    TerminalSession term;
    term.SetBoldIsBright(kind.boldIsBright);
    ASSERT_TRUE(term.Start(launch));

    size_t screensCompared = 0;
    size_t lastCompared = 0;
    // Waits until the screen equals the cells logged last (and settles).
    auto check = [&](const std::string& after) {
        SCOPED_TRACE("after " + after);
        Logged logged{};
        bool equal = term.WaitUntil(
            [&](const TerminalSession& t) {
                logged = LastRecord(log, kind.monochrome);
                return logged.count > 0 && t.FieldPicture() == logged.picture &&
                       t.Cursor().column == logged.cursor.column && t.Cursor().row == logged.cursor.row;
            },
            "the screen equal to the cell buffer at the last wait", 3000);
        if (!equal) {
            ADD_FAILURE() << PictureDifference(logged.picture, term.FieldPicture()) << "\ncursor wanted at ("
                          << logged.cursor.column << "," << logged.cursor.row << ")";
            return false;
        }
        if (logged.count != lastCompared) ++screensCompared;
        lastCompared = logged.count;
        return true;
    };

    for (const Question& question : MonoSoundblasterProRoad()) {
        ASSERT_TRUE(term.WaitFor(question.title));
        ASSERT_TRUE(check(question.title));
        for (const std::string& key : EachKey(question.keys)) {
            ASSERT_TRUE(term.Type(key));
            if (question.title == MonoSoundblasterProRoad().back().title) break;  // the player takes over
            ASSERT_TRUE(check(key + " on \"" + question.title + "\""));
        }
    }
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
    // Every box, every move, and backdrops seen alone on the way.
    EXPECT_GE(screensCompared, 14u);
    unlink(log.c_str());
}

INSTANTIATE_TEST_SUITE_P(Terminals, CellBuffer,
                         testing::Values(Kind{"xterm-256color", false, false}, Kind{"xterm", true, false},
                                         Kind{"linux", true, false}, Kind{"tmux-256color", false, false},
                                         Kind{"screen", true, false}, Kind{"vt220", true, true}),
                         [](const testing::TestParamInfo<Kind>& info) {
                             std::string name = info.param.term;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
