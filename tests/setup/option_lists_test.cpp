/*
 * Checks what PrepareSetup leaves behind: a single text mode set, a hidden cursor, the starting
 * answer index of each of the seven questions with the list text it picks, and every question
 * title padded to exactly 50 characters around its wording.
 */
#include "setup_run.h"

using OptionLists = ScriptedTest;

TEST_F(OptionLists, PrepareSetupGivesTheStartValuesWithTheCursorHidden) {
    // Answers that differ from the start values, to show they are overwritten.
    Answers[1] = 5;
    Answers[6] = 3;
    PrepareSetup();
    EXPECT_EQ(ScriptTextModeSets(), 1);
    EXPECT_TRUE(ScriptCursorHidden());
    // Start indexes for questions 1 to 7, in order.
    const Byte start[] = {0, 1, 2, 6, 1, 0, 0};
    for (int q = 1; q <= 7; ++q) EXPECT_EQ(Answers[q], start[q - 1]) << "question " << q;
    EXPECT_EQ(Text(IrqList[Answers[2]]), "IRQ #3");
    EXPECT_EQ(Text(PortList[Answers[3]]), "220 hex");
    EXPECT_EQ(Text(SampleRateList[Answers[4]]), "20000");
    EXPECT_EQ(Text(DmaList[Answers[5]]), "1");
    EXPECT_EQ(Text(SerialPortList[Answers[6]]), "3F8 hex(COM1)");
    EXPECT_EQ(Text(StartList[Answers[7]]), "Start \"Quendral\"!");
}

TEST_F(OptionLists, TitlesAreTheWordingCentredInFiftyCharacters) {
    struct TitleCase {
        int before;
        const char* wording;
        int after;
    };
    // The padding on the two sides always adds up to 50 with the wording, for example 3 + 44 + 3
    // for question 1. Every wording here leaves an even remainder, so both sides are equal.
    const TitleCase titles[] = {
        {3, "Select what sound card you would like to use", 3},
        {9, "Select which IRQ you want to use", 9},
        {5, "Select which port number you want to use", 5},
        {10, "Select what sample rate to use", 10},
        {5, "Select which DMA channel you want to use", 5},
        {0, "Select which port you want to use as silent output", 0},
        {6, "Are you ready to see the demo, or not?", 6},
    };
    PrepareSetup();
    for (int q = 1; q <= 7; ++q) {
        const TitleCase& t = titles[q - 1];
        EXPECT_EQ(Text(QuestionTitles[q]).size(), 50u) << "question " << q;
        EXPECT_EQ(Text(QuestionTitles[q]), std::string(t.before, ' ') + t.wording + std::string(t.after, ' '))
            << "question " << q;
    }
}
