// Option lists, titles and start values. The entry texts are read back as
// values: the first three characters of a port entry are its port, an IRQ
// entry from its sixth character on is its IRQ number.
#include "screen.h"
#include "setup.h"

ShortString SoundCardList[SoundCardCount];
ShortString IrqList[IrqCount];
ShortString PortList[PortCount];
ShortString SampleRateList[SampleRateCount];
ShortString DmaList[DmaCount];
ShortString SerialPortList[SerialPortCount];
ShortString StartList[StartCount];
ShortString QuestionTitles[QuestionCount + 1];
Byte Answers[QuestionCount + 1];
Byte QuestionNumber;
Byte PreviousCard;

// Matches no card, so the first accepted card always gets its defaults.
static const Byte NoCardYet = 135;

// Fills `count` entries of `list` from `texts`.
static void FillList(ShortString list[], const char* const texts[], Byte count) {
    for (Byte i = 0; i < count; ++i) SetString(list[i], texts[i]);
}

// The texts of the seven lists and titles.
static void FillListsAndTitles() {
    static const char* const soundCards[8] = {"Gravis Ultrasound",
                                              "Stereo Soundblaster 16 ASP",
                                              "Mono Soundblaster 16 ASP",
                                              "Stereo Soundblaster Pro",
                                              "Mono Soundblaster Pro",
                                              "Soundblaster",
                                              "PAS (Doing Soundblaster emulation!)",
                                              "No sound"};
    static const char* const irqs[12] = {"IRQ #2",  "IRQ #3",  "IRQ #4",  "IRQ #5",  "IRQ #7",  "IRQ #8",
                                         "IRQ #10", "IRQ #11", "IRQ #12", "IRQ #13", "IRQ #14", "IRQ #15"};
    static const char* const ports[12] = {"200 hex", "210 hex", "220 hex", "230 hex", "240 hex", "250 hex",
                                          "260 hex", "270 hex", "280 hex", "290 hex", "2A0 hex", "2B0 hex"};
    static const char* const sampleRates[12] = {"8000",  "10000", "12000", "14000", "16000", "18000",
                                                "20000", "22000", "26000", "32000", "38000", "44000"};
    static const char* const dmas[6] = {"0", "1", "3", "5", "6", "7"};
    static const char* const serialPorts[4] = {"3F8 hex(COM1)", "2F8 hex(COM2)", "3E8 hex(COM3)", "2E8 hex(COM4)"};
    static const char* const starts[2] = {"Start \"Quendral\"!", "Exit to DOS!!"};
    static const char* const titles[QuestionCount + 1] = {"",
                                                          "   Select what sound card you would like to use   ",
                                                          "         Select which IRQ you want to use         ",
                                                          "     Select which port number you want to use     ",
                                                          "          Select what sample rate to use          ",
                                                          "     Select which DMA channel you want to use     ",
                                                          "Select which port you want to use as silent output",
                                                          "      Are you ready to see the demo, or not?      "};
    FillList(SoundCardList, soundCards, 8);
    FillList(IrqList, irqs, 12);
    FillList(PortList, ports, 12);
    FillList(SampleRateList, sampleRates, 12);
    FillList(DmaList, dmas, 6);
    FillList(SerialPortList, serialPorts, 4);
    FillList(StartList, starts, 2);
    FillList(QuestionTitles, titles, QuestionCount + 1);
}

// Text mode with the cursor hidden, the start answers, the lists and titles.
void PrepareSetup() {
    SetTextMode3();
    HideCursor();
    for (Byte q = 1; q <= QuestionCount; ++q) Answers[q] = 0;
    PreviousCard = NoCardYet;
    Answers[2] = 1;  // "IRQ #3"
    Answers[3] = 2;  // "220 hex"
    Answers[4] = 6;  // "20000"
    Answers[5] = 1;  // "1"
    FillListsAndTitles();
}
