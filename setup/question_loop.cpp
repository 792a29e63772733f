// The question loop: one choice box per question over a fresh backdrop,
// skipping the questions the chosen sound card does not need, forward and
// back, and proposing the card's settings whenever a different card is taken.
#include "screen.h"
#include "setup.h"

Byte BoxCommand;

// QuestionNumber past the last question: the setup is complete.
static const Byte SetupComplete = QuestionCount + 1;
// Answers[7] for "Exit to DOS!!".
static const Byte StartExit = 1;

// The option list of each question; element 0 is unused.
static const ShortString* const QuestionLists[QuestionCount + 1] = {
    nullptr, SoundCardList, IrqList, PortList, SampleRateList, DmaList, SerialPortList, StartList};

// Light grey on black, an empty screen, text mode, the closing line, exit 0.
[[noreturn]] static void LeaveSetup() {
    SetTextBackground(0);
    SetTextColor(7);
    ClearScreen();
    SetTextMode3();
    ConsoleWriteLine("Thanks for looking at our setup screen ;)");
    EndProgram(0);
}

// The card's own settings for the questions it is shown; the other answers stay.
static void ApplyCardDefaults(Byte card) {
    if (card == CardUltrasound) {
        Answers[2] = static_cast<Byte>(CardIrqDefault);
        Answers[3] = static_cast<Byte>(CardPortDefault);
    } else if (card == CardNoSound) {
        Answers[2] = 2;  // "IRQ #4"
        Answers[6] = 0;  // "3F8 hex(COM1)"
    } else {
        Answers[2] = 1;  // "IRQ #3"
        Answers[3] = 2;  // "220 hex"
        Answers[4] = 6;  // "20000"
        Answers[5] = 1;  // "1"
    }
}

// Sets QuestionNumber one short of (or, going back, one past) the next
// question the card is shown; the step that follows lands on it.
static void SkipUnneededQuestions(Byte card) {
    if (BoxCommand == CommandAccept) {
        if (QuestionNumber == 3 && card == CardUltrasound) QuestionNumber = 6;
        if (QuestionNumber == 1 && card != PreviousCard) {
            PreviousCard = card;
            ApplyCardDefaults(card);
        }
        if (QuestionNumber == 5) QuestionNumber = 6;
        if (QuestionNumber == 2 && card == CardNoSound) QuestionNumber = 5;
    } else {
        if (QuestionNumber == 7 && card == CardUltrasound) QuestionNumber = 4;
        if (QuestionNumber == 6 && card == CardNoSound) QuestionNumber = 3;
        if (QuestionNumber == 7 && card > CardUltrasound && card < CardNoSound) QuestionNumber = 6;
    }
}

// Shows the questions until the last is accepted with the start entry; ESC
// or "Exit to DOS!!" ends the program here.
void RunQuestionLoop() {
    QuestionNumber = 1;
    ClearScreen();
    while (QuestionNumber != SetupComplete) {
        DrawBackdrop();
        RunChoiceBox(QuestionLists[QuestionNumber], QuestionSizes[QuestionNumber], Answers[QuestionNumber],
                     QuestionTitles[QuestionNumber], BoxCommand);
        if (BoxCommand == CommandLeave || Answers[7] == StartExit) LeaveSetup();
        SkipUnneededQuestions(Answers[1]);
        if (BoxCommand == CommandAccept)
            ++QuestionNumber;
        else
            --QuestionNumber;
    }
}
