/*
 * Tests RunDemo by scripting the player it starts: ScriptOnRun fires at each start, and Player
 * records what that run finds in the response file and on the screen, then lets the test queue
 * keys or alter the file. SetUp fills in the setup's answers and leaves the screen and colours as
 * the question loop does, so every check on a later view shows what RunDemo changed before
 * starting the player. The cases cover both runs with the banner between them, a key that skips
 * the ending, the Sunday tune, a player that removes the file, and a failed create before either
 * run.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "launch.h"
#include "launch_fixture.h"
#include "screen.h"
#include "setup.h"

namespace {
// What the player found when it was started.
struct PlayerView {
    std::string responseFile;
    std::string topLine;
    bool screenBlankGreyOnBlack;  // below the top line, which is grey on black as well
    bool cursorHidden;
};

class RunDemoTest : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        Choose({1, 1, 2, 6, 1, 0});  // the worked example of the Stereo Soundblaster 16 ASP
        // The setup screen as the question loop leaves it.
        for (Word i = 0; i < ScreenCellCount; ++i) WriteScreenCell(i, 0xB1, 0x1F);
        // These colours and the 0x1F cells above are still set when RunDemo starts, so a view with
        // every cell at 0x07 shows that RunDemo reset the screen before the player started.
        SetTextColor(14);
        SetTextBackground(1);
    }

    // Every run records what the player sees, then does what `act` says.
    void Player(std::function<void(size_t run)> act = nullptr) {
        // The act callback gets the run number counted from 1, because it runs after this view is
        // pushed: the first run passes 1 and the second passes 2.
        ScriptOnRun([this, act](const ScriptedRun&) {
            PlayerView view;
            view.responseFile = ReadFile("QUENDRAL.BAK");
            for (Byte column = 0; column < ScreenColumns; ++column)
                view.topLine += static_cast<char>(ScreenChar(column, 0));
            // Row 0 may hold text, such as the banner before the ending, but every cell, row 0
            // included, must have attribute 0x07.
            view.screenBlankGreyOnBlack = true;
            for (Byte row = 0; row < ScreenRows; ++row)
                for (Byte column = 0; column < ScreenColumns; ++column)
                    if ((row > 0 && ScreenChar(column, row) != ' ') || ScreenAttr(column, row) != 0x07)
                        view.screenBlankGreyOnBlack = false;
            view.cursorHidden = ScriptCursorHidden();
            views_.push_back(view);
            if (act) act(views_.size());
        });
    }

    // Pads to the 80 columns of the row, so the result compares to the whole topLine built cell by
    // cell.
    static std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

    std::vector<PlayerView> views_;
};

// Keys are queued only when the second run starts; ScriptKeysLeft of 0 afterwards shows that
// RunDemo drains them, the extended key included, after the ending.
TEST_F(RunDemoTest, WholeRoadRunsThePlayerTwiceAndCleansUp) {
    Player([](size_t run) {
        if (run == 2) {  // keys typed during the ending, an extended one among them
            ScriptKeys("q");
            ScriptExtendedKey(ScanPageUp);
        }
    });
    EXPECT_EQ(RunToEnd(RunDemo), 0);

    ASSERT_EQ(ScriptRuns().size(), 2u);
    for (const ScriptedRun& run : ScriptRuns()) {
        EXPECT_EQ(run.path, "QUENDRAL.00H");
        EXPECT_EQ(run.tail, "@QUENDRAL.BAK");
    }
    ASSERT_EQ(views_.size(), 2u);
    EXPECT_EQ(views_[0].responseFile, ExpectedFile("sb16-stereo-main.bak"));
    EXPECT_EQ(views_[0].topLine, Padded(""));
    EXPECT_TRUE(views_[0].screenBlankGreyOnBlack);
    EXPECT_TRUE(views_[0].cursorHidden);
    EXPECT_EQ(views_[1].responseFile, ExpectedFile("sb16-stereo-ending.bak"));
    EXPECT_EQ(views_[1].topLine, Padded("-PELTRANOX v85-"));
    EXPECT_TRUE(views_[1].screenBlankGreyOnBlack);
    EXPECT_TRUE(views_[1].cursorHidden);

    EXPECT_EQ(ScriptTranscript(), "-PELTRANOX v85-\r\n");
    EXPECT_FALSE(FileExists("QUENDRAL.BAK"));
    EXPECT_EQ(ScriptKeysLeft(), 0u);
    EXPECT_EQ(ScriptTextModeSets(), 3);  // the setup's, the interlude's and the last one
    EXPECT_FALSE(ScriptCursorHidden());
    EXPECT_EQ(ScreenChar(0, 0), ' ');
}

// Keys queued at every player start: the ones waiting after the first run stop the second run and
// its banner, and are still drained.
TEST_F(RunDemoTest, AKeyWaitingAfterTheFirstRunSkipsTheEnding) {
    Player([](size_t) {
        ScriptKeys("x");
        ScriptExtendedKey(ScanDown);
    });
    EXPECT_EQ(RunToEnd(RunDemo), 0);

    EXPECT_EQ(ScriptRuns().size(), 1u);
    EXPECT_EQ(ScriptTranscript(), "");  // no banner
    EXPECT_FALSE(FileExists("QUENDRAL.BAK"));
    EXPECT_EQ(ScriptKeysLeft(), 0u);
    EXPECT_EQ(ScriptTextModeSets(), 2);
    EXPECT_FALSE(ScriptCursorHidden());
}

TEST_F(RunDemoTest, SundayEndingNamesTheOtherTune) {
    SundayEnding = true;
    Player();
    EXPECT_EQ(RunToEnd(RunDemo), 0);
    ASSERT_EQ(views_.size(), 2u);
    EXPECT_NE(views_[1].responseFile.find("\r\nQUENDRAL.03H /F:20000"), std::string::npos) << views_[1].responseFile;
}

TEST_F(RunDemoTest, ThePlayerRemovingTheFileIsNotAnError) {
    Player([](size_t) { unlink("QUENDRAL.BAK"); });
    EXPECT_EQ(RunToEnd(RunDemo), 0);
    EXPECT_EQ(ScriptRuns().size(), 2u);
    EXPECT_EQ(ScriptTranscript(), "-PELTRANOX v85-\r\n");
}

TEST_F(RunDemoTest, FirstCreateThatFailsEndsBeforeAnyRun) {
    // A directory named QUENDRAL.BAK makes the first create fail; the queued keys stay unread, and
    // the 33-character message lands at the top left.
    ASSERT_EQ(mkdir("QUENDRAL.BAK", 0755), 0);
    ScriptKeys("ab");
    Player();
    EXPECT_EQ(RunToEnd(RunDemo), 0);

    EXPECT_TRUE(ScriptRuns().empty());
    EXPECT_EQ(ScriptTranscript(), "Error while creating QUENDRAL.BAK\r\n");
    EXPECT_EQ(ScriptKeysLeft(), 2u);  // not drained
    std::string top;
    for (Byte column = 0; column < 33; ++column) top += static_cast<char>(ScreenChar(column, 0));
    EXPECT_EQ(top, "Error while creating QUENDRAL.BAK");
}

TEST_F(RunDemoTest, SecondCreateThatFailsEndsUnderTheBanner) {
    Player([](size_t) {
        // After the first run, a directory replaces the file, so the second create fails below the
        // banner on row 0 and the directory is left in place.
        unlink("QUENDRAL.BAK");
        mkdir("QUENDRAL.BAK", 0755);
    });
    EXPECT_EQ(RunToEnd(RunDemo), 0);

    EXPECT_EQ(ScriptRuns().size(), 1u);
    EXPECT_EQ(ScriptTranscript(), "-PELTRANOX v85-\r\nError while creating QUENDRAL.BAK\r\n");
    std::string second;
    for (Byte column = 0; column < 33; ++column) second += static_cast<char>(ScreenChar(column, 1));
    EXPECT_EQ(second, "Error while creating QUENDRAL.BAK");
    EXPECT_EQ(ScriptTextModeSets(), 2);  // no final text mode: nothing is cleaned up
    EXPECT_TRUE(FileExists("QUENDRAL.BAK"));
}
}  // namespace
