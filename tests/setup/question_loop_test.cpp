// Which questions each sound card is shown, forward and back, and the two
// ways to leave the setup.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "screen_picture.h"
#include "setup_run.h"
#include "text_screen.h"

using QuestionLoop = SetupTest;

namespace {
// After a run that stopped for want of keys: the question waiting on screen.
void ExpectWaitingOn(SetupOutcome outcome, int question) {
    ASSERT_EQ(outcome.end, SetupEnd::Waiting);
    EXPECT_EQ(QuestionNumber, question);
    EXPECT_EQ(TitleOnScreen(), Text(QuestionTitles[question]));
}

struct CardPath {
    Byte card;
    std::vector<int> forward;  // questions shown; PG UP walks the same way back
};

const CardPath CardPaths[] = {
    {0, {1, 2, 3, 7}},       {1, {1, 2, 3, 4, 5, 7}}, {2, {1, 2, 3, 4, 5, 7}}, {3, {1, 2, 3, 4, 5, 7}},
    {4, {1, 2, 3, 4, 5, 7}}, {5, {1, 2, 3, 4, 5, 7}}, {6, {1, 2, 3, 4, 5, 7}}, {7, {1, 2, 6, 7}},
};
}  // namespace

TEST_F(QuestionLoop, EachCardIsShownItsQuestionsForwardAndBack) {
    for (const CardPath& path : CardPaths) {
        SCOPED_TRACE("card " + std::to_string(path.card));
        const int shown = static_cast<int>(path.forward.size());
        for (int accepted = 0; accepted < shown; ++accepted) {
            ForgetKeys();
            Down(path.card);
            Enter(accepted);
            ExpectWaitingOn(RunSetup(), path.forward[accepted]);
        }
        // ENTER on the start entry of the last question completes the setup.
        ForgetKeys();
        Down(path.card);
        Enter(shown);
        EXPECT_EQ(RunSetup().end, SetupEnd::Returned);
        EXPECT_EQ(QuestionNumber, 8);
        EXPECT_EQ(Answers[1], path.card);
        EXPECT_EQ(Answers[7], 0);
        EXPECT_EQ(ScriptPausedMs(), 140u * shown);  // a fresh backdrop before every box

        // From the last question PG UP walks back to question 1, and no further.
        for (int back = 1; back <= shown; ++back) {
            ForgetKeys();
            Down(path.card);
            Enter(shown - 1);
            PageUp(back);
            ExpectWaitingOn(RunSetup(), path.forward[std::max(shown - 1 - back, 0)]);
        }
    }
}

TEST_F(QuestionLoop, GoingBackRepaintsTheBackdropUnderTheEarlierBox) {
    Enter();   // question 2: the 12-entry box reaches rows 5 to 18
    PageUp();  // question 1 again
    ExpectWaitingOn(RunSetup(), 1);
    const std::string expected = ReadPictureFile("screen/pictures/sound_card_box.txt");
    const std::string actual = ScriptedScreenPicture();
    EXPECT_EQ(actual, expected) << PictureDifference(expected, actual);
}

TEST_F(QuestionLoop, PageUpFromExitToDosGoesBackOnlyEnterLeaves) {
    Enter(3);  // Gravis Ultrasound: questions 1, 2, 3, then 7
    Down();    // "Exit to DOS!!"
    PageUp();
    ExpectWaitingOn(RunSetup(), 3);
    EXPECT_EQ(Answers[7], 0);
}

TEST_F(QuestionLoop, LeavingClearsTheScreenPrintsTheClosingLineAndEndsWithZero) {
    struct LeaveCase {
        const char* name;
        std::function<void()> keys;
    };
    const LeaveCase cases[] = {
        {"ESC on question 1", [this] { Escape(); }},
        {"ESC on question 5",
         [this] {
             Down(3);
             Enter(4);
             Escape();
         }},
        {"ENTER on Exit to DOS",
         [this] {
             Down(7);
             Enter(3);
             Down();
             Enter();
         }},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetKeys();
        c.keys();
        SetupOutcome outcome = RunSetup();
        ASSERT_EQ(outcome.end, SetupEnd::Ended);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(ScriptTranscript(), "Thanks for looking at our setup screen ;)\r\n");
        EXPECT_EQ(ScriptTextModeSets(), 2);
        EXPECT_FALSE(ScriptCursorHidden());
        EXPECT_EQ(ScriptKeysLeft(), 0u);
        EXPECT_TRUE(ScriptRuns().empty());
        EXPECT_TRUE(std::filesystem::is_empty(Directory()));
        // The closing line on the top line of an otherwise empty light grey on black screen.
        const std::string line = "Thanks for looking at our setup screen ;)";
        for (Byte row = 0; row < 25; ++row) {
            for (Byte column = 0; column < 80; ++column) {
                Byte expected = row == 0 && column < line.size() ? static_cast<Byte>(line[column]) : ' ';
                ASSERT_EQ(ScreenChar(column, row), expected) << int(column) << ", " << int(row);
                ASSERT_EQ(ScreenAttr(column, row), 0x07) << int(column) << ", " << int(row);
            }
        }
        EXPECT_EQ(CursorRow, 1);
        EXPECT_EQ(CursorColumn, 0);
    }
}
