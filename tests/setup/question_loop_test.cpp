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
// The entries of the box on screen, read between the sides of its frame.
std::vector<std::string> EntriesOnScreen() {
    for (Byte top = 1; top < 24; ++top) {
        for (Byte left = 0; left < 80; ++left) {
            if (ScreenChar(left, top) != 0xDA) continue;
            Byte right = left + 1;
            while (right < 80 && ScreenChar(right, top) != 0xBF) ++right;
            std::vector<std::string> entries;
            for (Byte row = top + 1; row < 25 && ScreenChar(left, row) == 0xB3; ++row) {
                std::string line;
                for (Byte column = left + 1; column < right; ++column)
                    line += static_cast<char>(ScreenChar(column, row));
                const size_t first = line.find_first_not_of(' ');
                entries.push_back(
                    first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(' ') - first + 1));
            }
            return entries;
        }
    }
    return {};
}

// What each question's box lists: the number of entries, the first and the last.
struct ListShown {
    size_t count;
    const char* first;
    const char* last;
};

const ListShown ListsShown[8] = {
    {},
    {8, "Gravis Ultrasound", "No sound"},
    {12, "IRQ #2", "IRQ #15"},
    {12, "200 hex", "2B0 hex"},
    {12, "8000", "44000"},
    {6, "0", "7"},
    {4, "3F8 hex(COM1)", "2E8 hex(COM4)"},
    {2, "Start \"Quendral\"!", "Exit to DOS!!"},
};

// After a run that stopped for want of keys: the question waiting on screen,
// its title and its whole list.
void ExpectWaitingOn(SetupOutcome outcome, int question) {
    ASSERT_EQ(outcome.end, SetupEnd::Waiting);
    EXPECT_EQ(QuestionNumber, question);
    EXPECT_EQ(TitleOnScreen(), Text(QuestionTitles[question]));
    const std::vector<std::string> entries = EntriesOnScreen();
    const ListShown& list = ListsShown[question];
    ASSERT_EQ(entries.size(), list.count) << "question " << question;
    EXPECT_EQ(entries.front(), list.first) << "question " << question;
    EXPECT_EQ(entries.back(), list.last) << "question " << question;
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
    EXPECT_TRUE(actual == expected) << PictureDifference(expected, actual);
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
