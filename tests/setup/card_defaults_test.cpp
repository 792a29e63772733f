// The settings proposed when question 1 is accepted with a card other than
// the one last accepted.
#include <array>

#include "setup_run.h"

using CardDefaults = SetupTest;

namespace {
typedef std::array<int, 7> AnswerSet;  // Answers[1] to Answers[7]

AnswerSet CurrentAnswers() {
    AnswerSet answers;
    for (int q = 1; q <= 7; ++q) answers[q - 1] = Answers[q];
    return answers;
}

// The answers after a run that stopped with a box waiting.
AnswerSet AnswersWhileWaiting(SetupOutcome outcome) {
    EXPECT_EQ(outcome.end, SetupEnd::Waiting);
    return CurrentAnswers();
}

// The row of the entry highlighted in a 12-entry box.
int HighlightedEntryOf12() {
    for (Byte i = 0; i < 12; ++i)
        if (ScreenAttr(40, static_cast<Byte>(6 + i)) == HighlightAttribute) return i;
    return -1;
}
}  // namespace

TEST_F(CardDefaults, FirstEnterOnQuestion1AlwaysAppliesTheCardsSettings) {
    struct FirstCase {
        Byte card;
        const char* ultrasnd;
        AnswerSet answers;  // waiting on question 2
    };
    const FirstCase cases[] = {
        {0, "2B0,7,7,15,15", {0, 11, 11, 6, 1, 0, 0}},
        {0, "", {0, 7, 2, 6, 1, 0, 0}},  // nothing usable: "IRQ #11", "220 hex"
        {3, "2B0,7,7,15,15", {3, 1, 2, 6, 1, 0, 0}},
        {7, "2B0,7,7,15,15", {7, 2, 2, 6, 1, 0, 0}},  // "IRQ #4", "3F8 hex(COM1)"
    };
    for (const FirstCase& c : cases) {
        SCOPED_TRACE("card " + std::to_string(c.card));
        ForgetKeys();
        SetUltrasnd(c.ultrasnd);
        Down(c.card);
        Enter();
        EXPECT_EQ(AnswersWhileWaiting(RunSetup()), c.answers);
        EXPECT_EQ(PreviousCard, c.card);
        EXPECT_EQ(HighlightedEntryOf12(), c.answers[1]);  // question 2 opens on its answer
    }
}

TEST_F(CardDefaults, AcceptingTheSameCardAgainKeepsEveryAnswer) {
    Down(2), Enter();  // Mono Soundblaster 16 ASP
    Down(3), Enter();  // "IRQ #7"
    Down(1), Enter();  // "230 hex"
    Up(2), Enter();    // "16000"
    Down(2), Enter();  // "5"
    PageUp(5);         // question 7 back to question 1 through 5, 4, 3, 2
    Enter();           // the same card
    EXPECT_EQ(AnswersWhileWaiting(RunSetup()), (AnswerSet{2, 4, 3, 4, 3, 0, 0}));
    EXPECT_EQ(HighlightedEntryOf12(), 4);
}

TEST_F(CardDefaults, ChangingTheCardAndBackLosesTheFirstCardsChoices) {
    Down(2), Enter();  // Mono Soundblaster 16 ASP
    Down(3), Enter();  // "IRQ #7"
    Down(1), Enter();  // "230 hex"
    Up(2), Enter();    // "16000"
    Down(2), Enter();  // "5"
    PageUp(5);
    Down(), Enter();  // another Soundblaster: IRQ, port, rate and DMA start over
    EXPECT_EQ(AnswersWhileWaiting(RunSetup()), (AnswerSet{3, 1, 2, 6, 1, 0, 0}));
    PageUp();
    Up(), Enter();  // the first card again: its own defaults, not its earlier choices
    EXPECT_EQ(AnswersWhileWaiting(RunSetup()), (AnswerSet{2, 1, 2, 6, 1, 0, 0}));
}

TEST_F(CardDefaults, NoSoundAndUltrasoundSetOnlyTheirOwnQuestions) {
    Down(1), Enter();  // Stereo Soundblaster 16 ASP
    Down(3), Enter();  // "IRQ #7"
    Down(1), Enter();  // "230 hex"
    Up(2), Enter();    // "16000"
    Down(2), Enter();  // "5"
    PageUp(5);
    Down(6), Enter();  // No sound: IRQ and serial port; port, rate and DMA stay
    EXPECT_EQ(AnswersWhileWaiting(RunSetup()), (AnswerSet{7, 2, 3, 4, 3, 0, 0}));
    Enter();          // "IRQ #4" kept
    Down(), Enter();  // "2F8 hex(COM2)" on question 6
    PageUp(3);        // question 7 back through 6 and 2 to 1
    Up(7), Enter();   // Gravis Ultrasound, no ULTRASND: "IRQ #11" and "220 hex"
    EXPECT_EQ(AnswersWhileWaiting(RunSetup()), (AnswerSet{0, 7, 2, 4, 3, 1, 0}));
}

TEST_F(CardDefaults, MovingTheHighlightThenPageUpLeavesTheAnswer) {
    Down(1), Enter();
    Down(5), PageUp();  // question 2 abandoned
    EXPECT_EQ(AnswersWhileWaiting(RunSetup()), (AnswerSet{1, 1, 2, 6, 1, 0, 0}));
    EXPECT_EQ(QuestionNumber, 1);
    EXPECT_EQ(ScreenAttr(40, 8 + 1), HighlightAttribute);  // question 1 opens on the card
}
